#pragma once
// NavQuery over Detour, linked into the desktop program: owns its copy of the tile, the mesh and the
// query.

#include <vector>

#include "platform/nav/NavQuery.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace tk {

class DetourNavQuery final : public NavQuery {
public:
    /// Loads one tile of Detour data; null with the reason in `error` when Detour refuses it.
    [[nodiscard]] static std::unique_ptr<DetourNavQuery> Create(std::vector<unsigned char> tile,
                                                                std::string& error);
    ~DetourNavQuery() override;
    DetourNavQuery(const DetourNavQuery&) = delete;
    DetourNavQuery& operator=(const DetourNavQuery&) = delete;

    uint32_t FindNearestPoly(const float center[3], const float halfExtents[3], float nearest[3]) override;
    bool FindPath(uint32_t startRef, uint32_t endRef, const float startPos[3], const float endPos[3],
                  std::vector<uint32_t>& polys, int maxPolys, bool& partial) override;
    void ClosestPointOnPoly(uint32_t ref, const float pos[3], float closest[3]) override;
    bool FindStraightPath(const float startPos[3], const float endPos[3], const std::vector<uint32_t>& polys,
                          std::vector<float>& corners, int maxCorners, bool& truncated) override;
    [[nodiscard]] int PolyIndex(uint32_t ref) const override;

    /// The tile's Detour data, as loaded.
    [[nodiscard]] const std::vector<unsigned char>& tile() const { return m_tile; }

private:
    DetourNavQuery() = default;

    std::vector<unsigned char> m_tile; // the mesh points into it
    dtNavMesh* m_mesh = nullptr;
    dtNavMeshQuery* m_query = nullptr;
    std::unique_ptr<dtQueryFilter> m_filter;
};

} // namespace tk
