#include "platform/nav/NavTileCheck.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include <recastnavigation/DetourNavMesh.h>

namespace tk {

namespace {

// Detour keeps every part of a tile at a 4-byte boundary.
constexpr uint64_t Align4(uint64_t n) {
    return (n + 3) & ~uint64_t{3};
}

bool Finite(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// How far a map may reach from the origin, world units: far beyond any level, near enough that
// Detour's squared distances between its points stay finite floats.
constexpr float kFarthestCoordinate = 1e6f;
// How far a vertex may lie outside the tile's box (the detail mesh's heights are sampled, not clipped).
constexpr float kBoxMargin = 1.0f;

// True when each of the `n` points lies inside the box widened by kBoxMargin.
bool InsideBox(const float* v, int n, const float* low, const float* high) {
    for (int i = 0; i < n; ++i)
        for (int axis = 0; axis < 3; ++axis) {
            float c = v[3 * i + axis];
            if (!(c >= low[axis] - kBoxMargin && c <= high[axis] + kBoxMargin)) return false;
        }
    return true;
}

// The parts of a tile, as dtNavMesh::addTile lays them out after the header.
struct Layout {
    const float* verts = nullptr;
    const dtPoly* polys = nullptr;
    const dtPolyDetail* details = nullptr;
    const float* detailVerts = nullptr;
    const unsigned char* detailTris = nullptr;
    const dtBVNode* tree = nullptr;
    const dtOffMeshConnection* offMesh = nullptr;
};

bool Fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

std::string Of(int64_t index, int64_t count) {
    return std::to_string(index) + " of " + std::to_string(count);
}

bool CheckCounts(const dtMeshHeader& h, size_t size, Layout& parts, const unsigned char* data,
                 std::string& error) {
    if (h.magic != DT_NAVMESH_MAGIC) return Fail(error, "not a Detour tile (wrong magic)");
    if (h.version != DT_NAVMESH_VERSION)
        return Fail(error, "Detour tile version " + std::to_string(h.version) + ", this game reads " +
                               std::to_string(DT_NAVMESH_VERSION));
    const struct {
        const char* name;
        int value;
    } counts[] = {{"polygon", h.polyCount},
                  {"vertex", h.vertCount},
                  {"link", h.maxLinkCount},
                  {"detail mesh", h.detailMeshCount},
                  {"detail vertex", h.detailVertCount},
                  {"detail triangle", h.detailTriCount},
                  {"tree node", h.bvNodeCount},
                  {"off-mesh connection", h.offMeshConCount}};
    for (const auto& c : counts)
        if (c.value < 0) return Fail(error, std::string("a negative ") + c.name + " count");
    // Polygon references carry the polygon's index in 16 bits; Detour writes the last link first.
    if (h.polyCount < 1 || h.polyCount > 0xffff)
        return Fail(error, "a polygon count of " + std::to_string(h.polyCount));
    if (h.vertCount > 0xffff) return Fail(error, "a vertex count of " + std::to_string(h.vertCount));
    if (h.maxLinkCount < 1) return Fail(error, "no room for links");
    if (h.offMeshBase < 0 || int64_t{h.offMeshBase} + h.offMeshConCount != h.polyCount)
        return Fail(error, "the off-mesh polygons (from " + std::to_string(h.offMeshBase) + ", " +
                               std::to_string(h.offMeshConCount) + ") do not end the polygon list of " +
                               std::to_string(h.polyCount));
    if (h.detailMeshCount != h.offMeshBase)
        return Fail(error, std::to_string(h.detailMeshCount) + " detail meshes for " +
                               std::to_string(h.offMeshBase) + " ground polygons");
    uint64_t offset = Align4(sizeof(dtMeshHeader));
    auto take = [&](uint64_t bytes) {
        const unsigned char* at = data + offset;
        offset += Align4(bytes);
        return at;
    };
    parts.verts = reinterpret_cast<const float*>(take(sizeof(float) * 3 * uint64_t(h.vertCount)));
    parts.polys = reinterpret_cast<const dtPoly*>(take(sizeof(dtPoly) * uint64_t(h.polyCount)));
    take(sizeof(dtLink) * uint64_t(h.maxLinkCount));
    parts.details =
        reinterpret_cast<const dtPolyDetail*>(take(sizeof(dtPolyDetail) * uint64_t(h.detailMeshCount)));
    parts.detailVerts = reinterpret_cast<const float*>(take(sizeof(float) * 3 * uint64_t(h.detailVertCount)));
    parts.detailTris = take(4 * uint64_t(h.detailTriCount));
    parts.tree = reinterpret_cast<const dtBVNode*>(take(sizeof(dtBVNode) * uint64_t(h.bvNodeCount)));
    parts.offMesh = reinterpret_cast<const dtOffMeshConnection*>(
        take(sizeof(dtOffMeshConnection) * uint64_t(h.offMeshConCount)));
    if (offset != size)
        return Fail(error, "its parts add up to " + std::to_string(offset) + " bytes, the tile has " +
                               std::to_string(size));
    if (!Finite(h.bmin, 3) || !Finite(h.bmax, 3) || h.bmin[0] > h.bmax[0] || h.bmin[1] > h.bmax[1] ||
        h.bmin[2] > h.bmax[2])
        return Fail(error, "its bounds are not a box");
    for (int axis = 0; axis < 3; ++axis)
        if (std::fabs(h.bmin[axis]) > kFarthestCoordinate || std::fabs(h.bmax[axis]) > kFarthestCoordinate)
            return Fail(error, "its bounds reach farther than any map");
    if (!std::isfinite(h.walkableHeight) || !std::isfinite(h.walkableRadius) ||
        !std::isfinite(h.walkableClimb) ||
        (h.bvNodeCount > 0 && !(std::isfinite(h.bvQuantFactor) && h.bvQuantFactor > 0)))
        return Fail(error, "an agent size or the tree's scale is not a finite number");
    return true;
}

bool CheckPolygons(const dtMeshHeader& h, const Layout& parts, std::string& error) {
    // Inside the box also means finite. Far-flung points make Detour's distances overflow, and its
    // nearest-point search then reads through a null pointer.
    if (!InsideBox(parts.verts, h.vertCount, h.bmin, h.bmax))
        return Fail(error, "a vertex lies outside the tile's bounds");
    if (!InsideBox(parts.detailVerts, h.detailVertCount, h.bmin, h.bmax))
        return Fail(error, "a detail vertex lies outside the tile's bounds");
    for (int i = 0; i < h.polyCount; ++i) {
        const dtPoly& p = parts.polys[i];
        std::string at = "polygon " + Of(i, h.polyCount);
        bool offMesh = p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION;
        if (p.getType() != DT_POLYTYPE_GROUND && !offMesh) return Fail(error, at + " is of an unknown kind");
        if (offMesh != (i >= h.offMeshBase)) return Fail(error, at + " is not where its kind belongs");
        int minimum = offMesh ? 2 : 3;
        if (p.vertCount < minimum || p.vertCount > (offMesh ? 2 : DT_VERTS_PER_POLYGON))
            return Fail(error, at + " has " + std::to_string(p.vertCount) + " vertices");
        for (int v = 0; v < p.vertCount; ++v) {
            if (p.verts[v] >= h.vertCount)
                return Fail(error, at + " names vertex " + Of(p.verts[v], h.vertCount));
            unsigned short n = p.neis[v];
            if (n != 0 && !(n & DT_EXT_LINK) && n > h.polyCount)
                return Fail(error, at + " names neighbour " + Of(n - 1, h.polyCount));
        }
        if (offMesh) continue;
        const dtPolyDetail& d = parts.details[i];
        if (uint64_t(d.vertBase) + d.vertCount > uint64_t(h.detailVertCount) ||
            uint64_t(d.triBase) + d.triCount > uint64_t(h.detailTriCount))
            return Fail(error, at + ": its detail mesh lies outside the detail arrays");
        // Detour finds the nearest point of a polygon along the boundary edges of its detail
        // triangles, and reads through a null pointer when there are none.
        bool boundary = false;
        for (unsigned t = 0; t < d.triCount; ++t) {
            const unsigned char* tri = parts.detailTris + 4 * (uint64_t(d.triBase) + t);
            for (int k = 0; k < 3; ++k) {
                if (tri[k] >= p.vertCount + d.vertCount)
                    return Fail(error, at + ": a detail triangle names vertex " +
                                           Of(tri[k], p.vertCount + d.vertCount));
                boundary = boundary || (dtGetDetailTriEdgeFlags(tri[3], k) & DT_DETAIL_EDGE_BOUNDARY) != 0;
            }
        }
        if (!boundary) return Fail(error, at + ": its detail triangles have no boundary edge");
    }
    return true;
}

bool CheckTreeAndLinks(const dtMeshHeader& h, const Layout& parts, std::string& error) {
    for (int i = 0; i < h.bvNodeCount; ++i) {
        const dtBVNode& n = parts.tree[i];
        // A leaf names a polygon; an inner node the distance to skip past its subtree.
        if (n.i >= 0 ? n.i >= h.polyCount : int64_t(i) - n.i > h.bvNodeCount)
            return Fail(error, "tree node " + Of(i, h.bvNodeCount) + " points outside the tree");
    }
    for (int i = 0; i < h.offMeshConCount; ++i) {
        const dtOffMeshConnection& c = parts.offMesh[i];
        if (c.poly != h.offMeshBase + i || !InsideBox(c.pos, 2, h.bmin, h.bmax) ||
            !(c.rad >= 0 && c.rad <= kFarthestCoordinate))
            return Fail(error, "off-mesh connection " + Of(i, h.offMeshConCount) + " is not sound");
    }
    return true;
}

} // namespace

bool CheckNavTile(const std::vector<unsigned char>& tile, std::string& error) {
    if (tile.size() < sizeof(dtMeshHeader)) return Fail(error, "the tile is shorter than its header");
    // The tile is kept as bytes; copy the header out rather than read it in place.
    dtMeshHeader h;
    std::memcpy(&h, tile.data(), sizeof h);
    Layout parts;
    if (reinterpret_cast<uintptr_t>(tile.data()) % alignof(dtPoly) != 0)
        return Fail(error, "the tile is not aligned in memory");
    return CheckCounts(h, tile.size(), parts, tile.data(), error) && CheckPolygons(h, parts, error) &&
           CheckTreeAndLinks(h, parts, error);
}

} // namespace tk
