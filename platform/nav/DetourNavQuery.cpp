/*
 * Answers path queries on one navigation mesh tile through Detour, and works out the height range
 * of each polygon. Create loads the tile and fills the ranges before it hands the object out.
 * FindPath gives the corridor of polygons between two points, which FindStraightPath turns into
 * corner points; both size their buffer to the caller's limit and then cut it to what Detour
 * filled.
 */
#include "platform/nav/DetourNavQuery.h"

#include <algorithm>

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

namespace tk {

namespace {
constexpr int kQueryNodes = 2048;
} // namespace

std::unique_ptr<NavQuery> CreateNavQuery(const std::vector<unsigned char>& tile, std::string& error) {
    return DetourNavQuery::Create(tile, error);
}

std::unique_ptr<DetourNavQuery> DetourNavQuery::Create(std::vector<unsigned char> tile, std::string& error) {
    std::unique_ptr<DetourNavQuery> q(new DetourNavQuery());
    q->m_tile = std::move(tile);
    q->m_filter = std::make_unique<dtQueryFilter>();
    q->m_mesh = dtAllocNavMesh();
    q->m_query = dtAllocNavMeshQuery();
    // Flags of 0 leave the tile's memory with the caller, and the mesh works on it in place, so
    // m_tile must stay put as long as the mesh lives. On failure q's destructor frees whatever was
    // allocated.
    if (!q->m_mesh || !q->m_query ||
        dtStatusFailed(q->m_mesh->init(q->m_tile.data(), static_cast<int>(q->m_tile.size()), 0)) ||
        dtStatusFailed(q->m_query->init(q->m_mesh, kQueryNodes))) {
        error = "Detour refused the tile";
        return nullptr;
    }
    // Height ranges of the polygons, so that paths over level ground skip the height profile.
    const dtMeshTile* t = static_cast<const dtNavMesh*>(q->m_mesh)->getTile(0);
    size_t count = static_cast<size_t>(t->header->polyCount);
    q->polygons = t->header->polyCount;
    // The range starts inverted, so the first vertex sets both bounds.
    q->polyLow.assign(count, 1e30f);
    q->polyHigh.assign(count, -1e30f);
    for (size_t i = 0; i < count; ++i) {
        float& lo = q->polyLow[i];
        float& hi = q->polyHigh[i];
        const dtPoly& poly = t->polys[i];
        for (int v = 0; v < poly.vertCount; ++v) {
            float y = t->verts[poly.verts[v] * 3 + 1];
            lo = std::min(lo, y);
            hi = std::max(hi, y);
        }
        if (i >= static_cast<size_t>(t->header->detailMeshCount)) continue; // an off-mesh link: no detail
        // The detail vertices leave out the polygon's own corners, so both loops are needed for
        // the full range.
        const dtPolyDetail& detail = t->detailMeshes[i];
        for (unsigned v = 0; v < detail.vertCount; ++v) {
            float y = t->detailVerts[(detail.vertBase + v) * 3 + 1];
            lo = std::min(lo, y);
            hi = std::max(hi, y);
        }
    }
    return q;
}

DetourNavQuery::~DetourNavQuery() {
    // The query holds a pointer to the mesh, so it goes first.
    dtFreeNavMeshQuery(m_query);
    dtFreeNavMesh(m_mesh);
}

uint32_t DetourNavQuery::FindNearestPoly(const float center[3], const float halfExtents[3],
                                         float nearest[3]) {
    dtPolyRef ref = 0;
    m_query->findNearestPoly(center, halfExtents, m_filter.get(), &ref, nearest);
    // Still 0, which means no polygon, when the search box holds none.
    return ref;
}

bool DetourNavQuery::FindPath(uint32_t startRef, uint32_t endRef, const float startPos[3],
                              const float endPos[3], std::vector<uint32_t>& polys, int maxPolys,
                              bool& partial) {
    polys.resize(static_cast<size_t>(maxPolys));
    int count = 0;
    dtStatus st =
        m_query->findPath(startRef, endRef, startPos, endPos, m_filter.get(), polys.data(), &count, maxPolys);
    polys.resize(static_cast<size_t>(std::max(count, 0)));
    // When the goal is out of reach, Detour succeeds with a path toward it, so a caller must look
    // at partial as well as the result.
    partial = dtStatusDetail(st, DT_PARTIAL_RESULT);
    return !dtStatusFailed(st);
}

void DetourNavQuery::ClosestPointOnPoly(uint32_t ref, const float pos[3], float closest[3]) {
    m_query->closestPointOnPoly(ref, pos, closest, nullptr);
}

bool DetourNavQuery::FindStraightPath(const float startPos[3], const float endPos[3],
                                      const std::vector<uint32_t>& polys, std::vector<float>& corners,
                                      int maxCorners, bool& truncated) {
    corners.resize(static_cast<size_t>(maxCorners) * 3);
    int count = 0;
    dtStatus st = m_query->findStraightPath(startPos, endPos, polys.data(), static_cast<int>(polys.size()),
                                            corners.data(), nullptr, nullptr, &count, maxCorners);
    corners.resize(static_cast<size_t>(std::max(count, 0)) * 3);
    truncated = dtStatusDetail(st, DT_BUFFER_TOO_SMALL);
    return !dtStatusFailed(st);
}

int DetourNavQuery::PolyIndex(uint32_t ref) const {
    // With a single tile, the index within the tile also indexes polyLow and polyHigh.
    return static_cast<int>(m_mesh->decodePolyIdPoly(ref));
}

} // namespace tk
