// Feeds arbitrary bytes to the navigation bake loader: as a whole bake file (first byte even) or as
// the inflated Detour tile inside one (first byte odd). Whatever the loader or the tile check lets
// through must load into Detour and answer queries without a crash, a read out of bounds or a hang.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/nav/NavBake.h"
#include "platform/nav/NavQuery.h"
#include "platform/nav/NavTileCheck.h"

namespace {

// A few of the queries the game makes, from points spread over the tile's box.
void Query(tk::NavQuery& q, const std::vector<unsigned char>& tile) {
    float low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    if (tile.size() >= 100) { // the header's box: bmin at byte 72, bmax at 84
        std::memcpy(low, tile.data() + 72, sizeof low);
        std::memcpy(high, tile.data() + 84, sizeof high);
    }
    const float extents[3] = {2, 4, 2};
    float from[3] = {low[0], low[1], low[2]}, to[3] = {high[0], high[1], high[2]};
    float start[3], end[3];
    uint32_t a = q.FindNearestPoly(from, extents, start);
    uint32_t b = q.FindNearestPoly(to, extents, end);
    if (!a || !b) return;
    std::vector<uint32_t> polys;
    bool partial = false;
    if (!q.FindPath(a, b, start, end, polys, 256, partial) || polys.empty()) return;
    float closest[3];
    q.ClosestPointOnPoly(polys.back(), end, closest);
    std::vector<float> corners;
    bool truncated = false;
    q.FindStraightPath(start, closest, polys, corners, 64, truncated);
    for (uint32_t ref : polys)
        if (q.PolyIndex(ref) < 0 || q.PolyIndex(ref) >= q.polygons) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::vector<unsigned char> tile;
    std::string error;
    if ((data[0] & 1) == 0) {
        tk::NavBakeStatus status;
        std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
        std::shared_ptr<const tk::NavMeshData> bake = tk::DecodeNavBake(bytes, status, error);
        if (!bake) {
            if (error.empty()) std::abort(); // a refusal always says why
            return 0;
        }
        tile = bake->tile;
    } else {
        tile.assign(data + 1, data + size);
        if (!tk::CheckNavTile(tile, error)) {
            if (error.empty()) std::abort();
            return 0;
        }
    }
    std::unique_ptr<tk::NavQuery> query = tk::CreateNavQuery(tile, error);
    if (query) Query(*query, tile);
    return 0;
}
