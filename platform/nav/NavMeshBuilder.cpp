/*
 * Builds the data of a single Detour tile from boxes, in one pass through Recast. Walkable boxes
 * become outward-wound triangles and then a heightfield; obstacle footprints are cut out of its
 * compact form, which is eroded, split into regions, traced into contours and turned into polygons
 * with height detail. The order matters, because each stage reads what the one before it left.
 * Fail ends the build early with an outcome and a message, and BuildContext collects Recast's
 * error texts for that message. Recast's intermediate objects are held by RecastPtr, so an early
 * return frees them.
 */
#include "platform/nav/NavMeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <memory>

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include "platform/core/Transform.h"

namespace tk {

namespace {

// Recast reports failures through its context's log; keep the errors for our message.
class BuildContext : public rcContext {
public:
    // Passing true leaves logging enabled, which doLog depends on; the timers are not needed.
    BuildContext() : rcContext(true) { enableTimer(false); }
    std::string errors;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category != RC_LOG_ERROR) return;
        if (!errors.empty()) errors += "; ";
        errors.append(msg, static_cast<size_t>(len));
    }
};

// Each Recast type has its own free function, and overloading picks the matching one, so a single
// deleter serves every RecastPtr.
struct RecastFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastFree>;

// The six faces of a box as corner cycles (see NavBox for the corner numbering).
constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                              {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};

// Appends the box's triangles wound so that their normals point out of the box, whatever the
// transform's handedness. A flat box (a plane) gets a face up and a face down; its degenerate side
// faces are left out.
void AppendBoxTriangles(const NavBox& box, float yNudge, std::vector<float>& verts, std::vector<int>& tris) {
    const auto& c = box.corners;
    // Corners 1, 2 and 4 each differ from corner 0 in one bit of their number, so these are the
    // box's x, y and z edges after the transform.
    const Vector3 edges[3] = {c[1] - c[0], c[2] - c[0], c[4] - c[0]};
    int base = static_cast<int>(verts.size() / 3);
    for (const Vector3& v : c) {
        verts.push_back(v.x);
        verts.push_back(v.y - yNudge);
        verts.push_back(v.z);
    }
    for (int f = 0; f < 6; ++f) {
        const int* face = kFaces[f];
        // The faces come in pairs, one pair per axis, with the low side first: faces 2 and 3 are
        // the low and high y sides, so axis is 1 for both and the even one has its direction
        // reversed below.
        int axis = f / 2;
        Vector3 outward = edges[axis];
        // A box without thickness on this axis has no edge to give a direction, so the normal of
        // the plane spanned by the other two edges stands in. With zero height that is z cross x,
        // which points along y for an unrotated box.
        if (outward.sqrMagnitude() < 1e-12f)
            outward = Vector3::Cross(edges[(axis + 1) % 3], edges[(axis + 2) % 3]);
        if (f % 2 == 0) outward = -outward;
        const Vector3& a = c[static_cast<size_t>(face[0])];
        for (int t = 0; t < 2; ++t) {
            int i1 = face[1 + t], i2 = face[2 + t];
            Vector3 n = Vector3::Cross(c[static_cast<size_t>(i1)] - a, c[static_cast<size_t>(i2)] - a);
            if (n.sqrMagnitude() < 1e-12f) continue;
            // Swapping two corners reverses the winding. The direction comes from the box's own
            // edges, so a mirroring transform gives outward normals as well.
            if (Vector3::Dot(n, outward) < 0) std::swap(i1, i2);
            tris.push_back(base + face[0]);
            tris.push_back(base + i1);
            tris.push_back(base + i2);
        }
    }
}

// The convex hull of the box's corners seen from above (x-z), counter-clockwise, as Recast's
// (x, y, z) vertex list.
std::vector<float> Footprint(const NavBox& box) {
    // Sorts the corners by x, then z, and builds one side of the hull going forward and the other
    // going backward.
    std::array<Vector3, 8> p = box.corners;
    std::sort(p.begin(), p.end(),
              [](const Vector3& a, const Vector3& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    auto cross = [](const Vector3& o, const Vector3& a, const Vector3& b) {
        return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
    };
    std::vector<Vector3> hull;
    for (int pass = 0; pass < 2; ++pass) {
        size_t start = hull.size();
        for (int k = 0; k < 8; ++k) {
            const Vector3& q = p[static_cast<size_t>(pass == 0 ? k : 7 - k)];
            // Popping on zero as well as on a right turn drops collinear and coinciding corners.
            // The top and bottom of an upright box fall on the same four points from above, and
            // four vertices remain.
            while (hull.size() >= start + 2 && cross(hull[hull.size() - 2], hull.back(), q) <= 0)
                hull.pop_back();
            hull.push_back(q);
        }
        // The last point of a pass is the first of the next, so it is removed here to avoid a
        // duplicate. Corners that all lie on one line end as two vertices.
        hull.pop_back();
    }
    std::vector<float> out;
    for (const Vector3& v : hull) {
        out.push_back(v.x);
        out.push_back(v.y);
        out.push_back(v.z);
    }
    return out;
}

// Works on a copy of the result, so grid sizes filled in before the failure are returned with it.
NavMeshBuildResult Fail(NavMeshBuildResult r, NavMeshBuildOutcome outcome, std::string message) {
    r.outcome = outcome;
    r.message = std::move(message);
    return r;
}

} // namespace

NavMeshBuildResult BuildNavMeshData(const NavMeshBuildInput& input, const NavMeshBuildSettings& s) {
    NavMeshBuildResult result;
    if (input.walkable.empty()) return Fail(result, NavMeshBuildOutcome::NoSurfaces, "no walkable surfaces");
    // The negated comparisons also refuse NaN, for which every comparison is false.
    if (!(s.cellSize > 0) || !(s.cellHeight > 0) || !(s.agentRadius >= 0) || !(s.agentHeight > 0) ||
        !(s.agentMaxClimb >= 0) || !(s.agentMaxSlope >= 0 && s.agentMaxSlope < 90))
        return Fail(result, NavMeshBuildOutcome::Failed, "invalid build settings");

    // Bounds of the ground. The floor of the heightfield sits a whole number of cells below the
    // lowest walkable top, and every vertex is nudged down by a hair before it is rasterised, so that
    // flat ground at that height comes out at exactly its own height rather than one cell higher.
    float bmin[3] = {1e30f, 1e30f, 1e30f};
    float bmax[3] = {-1e30f, -1e30f, -1e30f};
    float lowestTop = 1e30f;
    for (const NavBox& box : input.walkable) {
        float top = -1e30f;
        for (const Vector3& c : box.corners) {
            bmin[0] = std::min(bmin[0], c.x);
            bmin[2] = std::min(bmin[2], c.z);
            bmax[0] = std::max(bmax[0], c.x);
            bmax[1] = std::max(bmax[1], c.y);
            bmax[2] = std::max(bmax[2], c.z);
            top = std::max(top, c.y);
        }
        lowestTop = std::min(lowestTop, top);
    }
    const float yNudge = s.cellHeight * 0.01f;
    // With a cell height of 0.2 and a lowest top at 0, the floor is at -0.4 and the nudge is
    // 0.002. The top then lies 1.99 cells up, rounds up to 2 and comes out at 0 again.
    bmin[1] = lowestTop - 2 * s.cellHeight;
    bmax[1] += s.agentHeight + 2 * s.cellHeight;

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so the grid never grants an agent more
    // than its settings. With cells of 0.3, a height of 2 becomes 7 cells, a climb of 0.4 becomes
    // 1 and a radius of 0.5 becomes 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    // Recast takes this length in cells: 12 world units are 40 cells of 0.3. The two region areas
    // below are counted in cells as well, so their size on the ground changes with cellSize.
    cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = s.cellSize * 6;
    cfg.detailSampleMaxError = s.cellHeight;
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
    // Kept as doubles until the limit has been checked, because the product of two large sides
    // would overflow an int.
    double w = std::ceil((bmax[0] - bmin[0]) / s.cellSize);
    double d = std::ceil((bmax[2] - bmin[2]) / s.cellSize);
    if (!std::isfinite(w * d) || !std::isfinite(bmin[1]) || !std::isfinite(bmax[1]))
        return Fail(result, NavMeshBuildOutcome::Failed,
                    "walkable surfaces have coordinates that are not finite");
    // The cap keeps the conversion to int in range; these figures are for the message when the
    // grid is refused.
    result.gridWidth = static_cast<int>(std::min(w, 1e9));
    result.gridDepth = static_cast<int>(std::min(d, 1e9));
    if (w * d > static_cast<double>(s.maxGridCells))
        return Fail(result, NavMeshBuildOutcome::TooLarge,
                    "walkable surfaces span " + std::to_string(bmax[0] - bmin[0]) + " x " +
                        std::to_string(bmax[2] - bmin[2]) + " world units, " +
                        std::to_string(result.gridWidth) + " x " + std::to_string(result.gridDepth) +
                        " cells of " + std::to_string(s.cellSize) + "; at most " +
                        std::to_string(s.maxGridCells) + " cells");
    // Recast rounds to the nearest cell where the estimate above rounded up, so its size replaces
    // the estimate: 10 units in cells of 0.3 were estimated as 34 and become 33.
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    result.gridWidth = cfg.width;
    result.gridDepth = cfg.height;

    BuildContext ctx;
    auto failed = [&](const char* step) {
        return Fail(result, NavMeshBuildOutcome::Failed,
                    std::string(step) + " failed" + (ctx.errors.empty() ? "" : ": " + ctx.errors));
    };

    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return failed("creating the heightfield");
    {
        std::vector<float> verts;
        std::vector<int> tris;
        // A box adds 8 corners of 3 floats, and at most 12 triangles of 3 indices.
        verts.reserve(input.walkable.size() * 24);
        tris.reserve(input.walkable.size() * 36);
        for (const NavBox& box : input.walkable)
            AppendBoxTriangles(box, yNudge, verts, tris);
        int nv = static_cast<int>(verts.size() / 3);
        int nt = static_cast<int>(tris.size() / 3);
        // Triangles start as not walkable, and Recast marks those whose normal points up within
        // the slope limit, which is why the winding matters. The others are still rasterised, as
        // solid matter that can take away headroom.
        std::vector<unsigned char> areas(static_cast<size_t>(nt), RC_NULL_AREA);
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt,
                                areas.data());
        if (!rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *solid,
                                  cfg.walkableClimb))
            return failed("rasterising the walkable surfaces");
    }
    // This filter can make a span walkable again when it is a small step above a walkable one, so
    // it runs before the two that remove ledges and spaces too low to stand in. Run last, it could
    // bring back what they removed.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return failed("compacting the heightfield");
    // The later stages read only the compact form, so the full heightfield's memory is released
    // now.
    solid.reset();

    // An obstacle blocks every floor on which a standing agent would reach into it: floors from an
    // agent height below its bottom up to its top. Cut out before erosion, so that agents keep their
    // radius away from it.
    for (const NavBox& box : input.obstacles) {
        float lo = 1e30f, hi = -1e30f;
        bool finite = true;
        for (const Vector3& c : box.corners) {
            lo = std::min(lo, c.y);
            hi = std::max(hi, c.y);
            finite = finite && std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z);
        }
        // Skipped before Footprint, whose sort needs coordinates that can be ordered, which NaN
        // cannot.
        if (!finite) continue;
        std::vector<float> footprint = Footprint(box);
        if (footprint.size() < 9) continue; // a box seen edge-on from above covers no ground
        // For an agent 2 units high and an obstacle from height 1 to 3, floors from -1 to 3 are
        // blocked. A floor at 0 leaves only 1 unit of room, while one at -1.5 leaves 2.5 and
        // stays.
        rcMarkConvexPolyArea(&ctx, footprint.data(), static_cast<int>(footprint.size() / 3),
                             lo - s.agentHeight, hi, RC_NULL_AREA, *chf);
    }
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return failed("eroding by the agent radius");
    // Watershed regions: the slowest partition but the cleanest polygons, so that walls stay where
    // erosion put them. (Layer regions leave the buildings as holes, which is slower still in a town.)
    if (!rcBuildDistanceField(&ctx, *chf)) return failed("building the distance field");
    // Reads the distance field built just before. The border size is 0 because the whole map is
    // one tile with no neighbours to match.
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return failed("building regions");

    RecastPtr<rcContourSet> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return failed("tracing contours");
    if (contours->nconts == 0)
        return Fail(result, NavMeshBuildOutcome::NoWalkableArea,
                    "the walkable surfaces leave no room for an agent of radius " +
                        std::to_string(s.agentRadius));
    RecastPtr<rcPolyMesh> mesh(rcAllocPolyMesh());
    if (!mesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *mesh))
        return failed("building polygons");
    RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
    if (!detail ||
        !rcBuildPolyMeshDetail(&ctx, *mesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
        return failed("building the height detail");
    if (mesh->npolys == 0)
        return Fail(result, NavMeshBuildOutcome::NoWalkableArea,
                    "the walkable surfaces leave no room for an agent of radius " +
                        std::to_string(s.agentRadius));
    // Detour indexes a tile's vertices with 16 bits. Checking here reports TooLarge rather than a
    // plain failure from dtCreateNavMeshData.
    if (mesh->nverts >= 0xffff)
        return Fail(result, NavMeshBuildOutcome::TooLarge,
                    "the mesh has " + std::to_string(mesh->nverts) + " vertices, more than one tile holds");

    // Detour's default filter walks polygons with any flag set.
    for (int i = 0; i < mesh->npolys; ++i)
        mesh->flags[i] = mesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

    dtNavMeshCreateParams params{};
    params.verts = mesh->verts;
    params.vertCount = mesh->nverts;
    params.polys = mesh->polys;
    params.polyAreas = mesh->areas;
    params.polyFlags = mesh->flags;
    params.polyCount = mesh->npolys;
    params.nvp = mesh->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // Detour takes the agent's measures in world units, not in the cell counts that cfg holds.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, mesh->bmin);
    rcVcopy(params.bmax, mesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return failed("creating the Detour tile");
    // Detour allocated the buffer, so it is copied into the result's own vector and given back
    // through dtFree.
    result.data.assign(data, data + size);
    dtFree(data);
    result.polygons = mesh->npolys;
    result.outcome = NavMeshBuildOutcome::Built;
    return result;
}

} // namespace tk
