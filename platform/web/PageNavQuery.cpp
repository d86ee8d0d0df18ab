/*
 * Turns each navigation query into a call on the page's Detour, which knows a loaded mesh by an
 * integer handle. Create hands over the tile, wraps the handle in an object and reads the polygon
 * count and heights once. Later queries pass that handle with pointers to the caller's buffers,
 * which the page fills directly. The two path queries size their output for the largest answer,
 * trim it to the reported count and then read the status bits.
 */
#include "platform/web/PageNavQuery.h"

#include <algorithm>

#include <emscripten.h>

namespace tk {

namespace {
// Detour's status bits.
constexpr unsigned kFailure = 1u << 31;
// Detour sets this when the path ends short of the goal. It can accompany success, so it is tested
// apart from kFailure.
constexpr unsigned kPartialResult = 1u << 6;
constexpr unsigned kBufferTooSmall = 1u << 4;

// clang-format off
EM_JS(int, JsNavCreate, (const unsigned char* data, int size), {
    return Module.tankerNav.create(data, size);
});
// Pointers reach these JavaScript bodies as plain numbers, byte offsets into the module's memory.
EM_JS(int, JsNavPolygons, (int id), { return Module.tankerNav.polygons(id); });
EM_JS(void, JsNavHeights, (int id, float* low, float* high), { Module.tankerNav.heights(id, low, high); });
EM_JS(void, JsNavDestroy, (int id), { Module.tankerNav.destroy(id); });
EM_JS(unsigned, JsNavNearest, (int id, const float* center, const float* extents, float* out), {
    return Module.tankerNav.nearest(id, center, extents, out);
});
EM_JS(unsigned, JsNavPath, (int id, unsigned startRef, unsigned endRef, const float* start, const float* end,
                            int maxPolys, unsigned* out, int* count), {
    return Module.tankerNav.path(id, startRef, endRef, start, end, maxPolys, out, count);
});
EM_JS(void, JsNavClosest, (int id, unsigned ref, const float* pos, float* out), {
    Module.tankerNav.closest(id, ref, pos, out);
});
EM_JS(unsigned, JsNavStraight, (int id, const float* start, const float* end, const unsigned* polys,
                                int polyCount, int maxCorners, float* out, int* count), {
    return Module.tankerNav.straight(id, start, end, polys, polyCount, maxCorners, out, count);
});
EM_JS(int, JsNavPolyIndex, (int id, unsigned ref), { return Module.tankerNav.polyIndex(id, ref); });
// clang-format on
} // namespace

std::unique_ptr<NavQuery> CreateNavQuery(const std::vector<unsigned char>& tile, std::string& error) {
    return PageNavQuery::Create(tile, error);
}

std::unique_ptr<PageNavQuery> PageNavQuery::Create(const std::vector<unsigned char>& tile,
                                                   std::string& error) {
    int handle = JsNavCreate(tile.data(), static_cast<int>(tile.size()));
    // Only a negative handle means refusal; 0 counts as a valid one.
    if (handle < 0) {
        error = "the page's Detour refused the tile (or did not load)";
        return nullptr;
    }
    // The constructor is private, so make_unique cannot call it. From here on the destructor gives
    // the handle back.
    std::unique_ptr<PageNavQuery> q(new PageNavQuery(handle));
    q->polygons = JsNavPolygons(handle);
    q->polyLow.resize(static_cast<size_t>(q->polygons));
    q->polyHigh.resize(static_cast<size_t>(q->polygons));
    // The page gets bare pointers without a length, so both arrays must already have one entry per
    // polygon.
    JsNavHeights(handle, q->polyLow.data(), q->polyHigh.data());
    return q;
}

// Copying is deleted, so one object owns the handle and it is destroyed once.
PageNavQuery::~PageNavQuery() {
    JsNavDestroy(m_handle);
}

uint32_t PageNavQuery::FindNearestPoly(const float center[3], const float halfExtents[3], float nearest[3]) {
    return JsNavNearest(m_handle, center, halfExtents, nearest);
}

bool PageNavQuery::FindPath(uint32_t startRef, uint32_t endRef, const float startPos[3],
                            const float endPos[3], std::vector<uint32_t>& polys, int maxPolys,
                            bool& partial) {
    // The buffer must be full size before the call: with maxPolys 256 and a reported count of 12,
    // it holds 256 entries during the call and 12 after it.
    polys.resize(static_cast<size_t>(maxPolys));
    int count = 0;
    unsigned st = JsNavPath(m_handle, startRef, endRef, startPos, endPos, maxPolys, polys.data(), &count);
    // A negative count would become a huge size_t, so it is treated as 0.
    polys.resize(static_cast<size_t>(std::max(count, 0)));
    // A path can be partial while the function returns true, so callers need to look at both.
    partial = (st & kPartialResult) != 0;
    return (st & kFailure) == 0;
}

void PageNavQuery::ClosestPointOnPoly(uint32_t ref, const float pos[3], float closest[3]) {
    JsNavClosest(m_handle, ref, pos, closest);
}

bool PageNavQuery::FindStraightPath(const float startPos[3], const float endPos[3],
                                    const std::vector<uint32_t>& polys, std::vector<float>& corners,
                                    int maxCorners, bool& truncated) {
    // A corner takes three floats: maxCorners 4 reserves 12, and a count of 2 leaves 6.
    corners.resize(static_cast<size_t>(maxCorners) * 3);
    int count = 0;
    unsigned st = JsNavStraight(m_handle, startPos, endPos, polys.data(), static_cast<int>(polys.size()),
                                maxCorners, corners.data(), &count);
    corners.resize(static_cast<size_t>(std::max(count, 0)) * 3);
    truncated = (st & kBufferTooSmall) != 0;
    return (st & kFailure) == 0;
}

int PageNavQuery::PolyIndex(uint32_t ref) const {
    return JsNavPolyIndex(m_handle, ref);
}

} // namespace tk
