#pragma once
// Turns a level's walkable boxes and obstacle boxes into the data of a one-tile Detour navigation
// mesh, with Recast: the walkable boxes are rasterised, the obstacles' footprints are cut out, and
// everything that is not walkable is widened by the agent radius.

#include <array>
#include <string>
#include <vector>

#include "platform/values/Vector3.h"

namespace tk {

class Transform;

/// How the navigation mesh is built. The defaults suit pedestrians in a town of a few hundred metres.
struct NavMeshBuildSettings {
    float cellSize = 0.15f;         ///< world units per heightfield cell in x and z
    float cellHeight = 0.05f;       ///< world units per heightfield cell in y
    float agentRadius = 0.3f;       ///< agents keep this far from obstacles and ground edges (world units)
    float agentHeight = 1.8f;       ///< clearance an agent needs under overhangs (world units)
    float agentMaxClimb = 0.4f;     ///< highest step an agent walks up or down (world units)
    float agentMaxSlope = 45.0f;    ///< steepest walkable ground, degrees
    int maxGridCells = 2048 * 2048; ///< larger ground areas are refused; raise cellSize for them
};

/// A box in world space, as its eight corners: corner i has the box's x, y, z maximum where bit 0, 1, 2
/// of i is set.
struct NavBox {
    std::array<Vector3, 8> corners;
};

/// The box of `size` (local units) centred at `center` (local space) of the transform, in world space.
[[nodiscard]] NavBox MakeNavBox(const Transform& transform, Vector3 center, Vector3 size);

struct NavMeshBuildInput {
    std::vector<NavBox> walkable;  ///< ground: faces no steeper than agentMaxSlope are walkable
    std::vector<NavBox> obstacles; ///< nothing walks where an agent standing there would touch one
};

enum class NavMeshBuildOutcome {
    Built,          ///< `data` holds the mesh
    NoSurfaces,     ///< nothing walkable was given
    NoWalkableArea, ///< the surfaces leave no room for an agent (too small, too steep, covered)
    TooLarge,       ///< the surfaces cover more heightfield cells than maxGridCells
    Failed,         ///< bad settings or a Recast step failed; `message` says which
};

struct NavMeshBuildResult {
    NavMeshBuildOutcome outcome = NavMeshBuildOutcome::Failed;
    std::vector<unsigned char> data; ///< Detour tile data (dtNavMesh::init); empty unless Built
    std::string message;             ///< what went wrong, for the log; empty when Built
    int gridWidth = 0;               ///< heightfield cells along x
    int gridDepth = 0;               ///< heightfield cells along z
    int polygons = 0;                ///< navigation polygons in the tile
};

/// Builds navigation mesh data. Pure: no engine state is read or changed. Takes milliseconds to
/// hundreds of milliseconds depending on the ground area; call it at load time, not per frame.
[[nodiscard]] NavMeshBuildResult BuildNavMeshData(const NavMeshBuildInput& input,
                                                  const NavMeshBuildSettings& settings);

} // namespace tk
