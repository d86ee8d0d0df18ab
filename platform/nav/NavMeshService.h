#pragma once
// The level's navigation mesh: made from the enabled NavMeshSurface boxes (ground) and
// NavMeshObstacle boxes (buildings) of the active objects when a scene has loaded, and again at the
// first query after any of them is enabled, disabled or destroyed. Answers path and position queries.
// With no surfaces there is no mesh, and paths run straight from start to destination.
// A scene from a file takes its mesh from the bake beside it (scenes/nav/<scene>.nav) when the bake's
// key matches the scene's geometry; a missing or stale bake is reported once and the mesh is built.
// Meshes already built or read in this process are reused by key.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/EngineService.h"
#include "platform/nav/NavBake.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavQuery.h"
#include "platform/values/Vector3.h"

namespace tk {

class Engine;

enum class NavPathStatus {
    Complete, ///< the path ends at the destination (or at the mesh point nearest to it)
    Partial,  ///< the destination cannot be reached; the path ends as near to it as the mesh allows
    Invalid,  ///< no path: the start or the destination is too far from the mesh
};

class NavMeshService : public EngineService {
public:
    explicit NavMeshService(Engine& engine);
    ~NavMeshService() override;
    NavMeshService(const NavMeshService&) = delete;
    NavMeshService& operator=(const NavMeshService&) = delete;

    void SceneUnloading() override;
    void SceneLoaded() override;

    /// Settings for the following builds; the mesh is rebuilt at the next query.
    void SetBuildSettings(const NavMeshBuildSettings& settings);
    [[nodiscard]] const NavMeshBuildSettings& buildSettings() const { return m_settings; }

    /// Marks the mesh out of date: it is rebuilt at the next query or scene load. Surfaces and
    /// obstacles call this when they are enabled or disabled. Moving one does not.
    void MarkDirty() { m_dirty = true; }
    /// True when the next query builds the mesh first (it takes milliseconds; a scene load does it).
    [[nodiscard]] bool needsRebuild() const { return m_dirty; }

    /// True when there is a navigation mesh (builds it first when out of date).
    [[nodiscard]] bool hasNavMesh();
    /// Counts builds; agents re-plan when it changes (builds the mesh first when out of date).
    [[nodiscard]] uint32_t version();
    /// Navigation polygons of the current mesh, 0 when there is none.
    [[nodiscard]] int polygonCount();

    /// Plans a walk from `start` to `destination` (world positions) and writes its corners to
    /// `corners`, from the mesh point at the start to the path's end. Without a mesh the path is the
    /// straight line at the start's height (a warning is logged once per build). `corners` is empty
    /// when the result is Invalid.
    NavPathStatus CalculatePath(Vector3 start, Vector3 destination, std::vector<Vector3>& corners);

    /// The mesh point nearest to `position` within `maxDistance` world units, or false when there is
    /// none (or no mesh).
    bool SamplePosition(Vector3 position, float maxDistance, Vector3& hit);

    /// Whether a scene load makes the mesh at once (true, the game) or at the first query (tools that
    /// only look at the geometry).
    void SetBuildOnLoad(bool build) { m_buildOnLoad = build; }
    /// The bake file of the active scene; empty for a scene built by code.
    [[nodiscard]] const std::string& bakePath() const { return m_bakePath; }
    /// How the bake stood at the scene's first mesh: Fresh when the mesh came from it.
    [[nodiscard]] NavBakeStatus bakeStatus() const { return m_bakeStatus; }
    /// The mesh data as built or read (builds it first when out of date); null when there is no mesh.
    [[nodiscard]] std::shared_ptr<const NavMeshData> meshData();
    /// Compares the active scene's bake with its geometry as it is now, without building anything.
    /// `detail` says what is wrong when it is not Fresh or NotExpected.
    NavBakeStatus CheckBake(std::string& detail) const;

private:
    void EnsureBuilt();
    void Build();
    [[nodiscard]] NavMeshBuildInput CollectInput() const;
    std::shared_ptr<const NavMeshData> FromBake(uint64_t key, std::shared_ptr<const NavMeshData> cached);
    void AddHeightProfile(Vector3 from, Vector3 to, std::vector<Vector3>& corners);

    Engine& m_engine;
    NavMeshBuildSettings m_settings;
    std::unique_ptr<NavQuery> m_detour;        ///< null when there is no mesh
    std::shared_ptr<const NavMeshData> m_data; ///< what m_detour was made from
    std::string m_bakePath;
    std::set<std::string> m_reportedBakes; ///< each bad bake is reported once
    NavBakeStatus m_bakeStatus = NavBakeStatus::NotExpected;
    bool m_dirty = true;
    bool m_bakeConsulted = true; ///< the scene's first mesh has been made (later ones skip the bake)
    bool m_buildOnLoad = true;
    bool m_warnedNoMesh = false;
    uint32_t m_version = 0;
    std::vector<uint32_t> m_polys; ///< scratch of CalculatePath, kept for its capacity
    std::vector<float> m_straight;
};

} // namespace tk
