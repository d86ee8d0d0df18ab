#pragma once
// The Detour queries the navigation service plans with, over one loaded navigation tile. The desktop
// runs Detour itself (DetourNavQuery); the web build reaches the same Detour compiled to WebAssembly
// through the page (platform/web/PageNavQuery). Positions are world units as x, y, z triples;
// polygon references are Detour's.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tk {

class NavQuery {
public:
    virtual ~NavQuery() = default;

    /// The polygon nearest to `center` within the box of `halfExtents` around it, 0 when none, and the
    /// nearest point on it.
    virtual uint32_t FindNearestPoly(const float center[3], const float halfExtents[3], float nearest[3]) = 0;
    /// The corridor of polygons from `startRef` to `endRef` (at most `maxPolys`); false on failure.
    /// `partial` when the end cannot be reached and the corridor ends as near as it gets.
    virtual bool FindPath(uint32_t startRef, uint32_t endRef, const float startPos[3], const float endPos[3],
                          std::vector<uint32_t>& polys, int maxPolys, bool& partial) = 0;
    /// The point of polygon `ref` nearest to `pos`.
    virtual void ClosestPointOnPoly(uint32_t ref, const float pos[3], float closest[3]) = 0;
    /// The corners of the straight path along `polys` (x, y, z each, at most `maxCorners`); false on
    /// failure. `truncated` when there were more corners than room.
    virtual bool FindStraightPath(const float startPos[3], const float endPos[3],
                                  const std::vector<uint32_t>& polys, std::vector<float>& corners,
                                  int maxCorners, bool& truncated) = 0;
    /// The index in the tile of polygon `ref`.
    [[nodiscard]] virtual int PolyIndex(uint32_t ref) const = 0;

    /// Height range of each polygon of the tile (its own and its detail vertices), by index.
    std::vector<float> polyLow, polyHigh;
    int polygons = 0;
};

/// Loads one tile of Detour data (copied: Detour links polygons inside it); null with the reason in
/// `error` when it is refused. The desktop runs Detour itself (DetourNavQuery.cpp), the web build
/// hands the tile to the page's (platform/web/PageNavQuery.cpp).
[[nodiscard]] std::unique_ptr<NavQuery> CreateNavQuery(const std::vector<unsigned char>& tile,
                                                       std::string& error);

} // namespace tk
