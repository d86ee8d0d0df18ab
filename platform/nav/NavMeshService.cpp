/*
 * Keeps one Detour query object for the active scene and remakes it lazily. Changes only set
 * m_dirty; mesh queries go through EnsureBuilt, and Build then gathers the enabled boxes, derives
 * a key from them and the settings, and takes mesh data from the process cache, the bake file or a
 * new build. m_detour and m_data are set together, so either both are there or both are null. Path
 * planning snaps both ends to the mesh, finds a corridor of polygons, reduces it to corners and
 * adds points where the ground leaves the straight line.
 */
#include "platform/nav/NavMeshService.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSurface.h"

namespace tk {

namespace {
// How far from the mesh a start or destination may lie and still be planned from or to.
constexpr float kSearchHalfExtents[3] = {2.0f, 4.0f, 2.0f};
// A corridor cut off at this length does not end in the destination's polygon, so CalculatePath
// reports it as Partial.
constexpr int kMaxPathPolygons = 512;
// Limits the turns only; the height samples added afterwards do not count towards it.
constexpr int kMaxCorners = 64;
// Detour's corners only mark turns; along each leg the ground is sampled this often (world units),
// and a sample becomes an extra corner where the ground leaves the straight line by more than
// kHeightTolerance (steps onto pavements, slopes).
constexpr float kHeightSampleStep = 0.5f;
constexpr float kHeightTolerance = 0.02f;
// Narrow in x and z so that the ground found lies almost exactly above or below the sample, within
// one unit of height.
constexpr float kHeightProbe[3] = {0.05f, 1.0f, 0.05f};
} // namespace

NavMeshService::NavMeshService(Engine& engine) : m_engine(engine) {
}

NavMeshService::~NavMeshService() = default;

// m_version is left as it is: it keeps rising across scenes, so the next scene's mesh still looks
// new to whoever remembers the old number.
void NavMeshService::SceneUnloading() {
    m_detour.reset();
    m_data.reset();
    m_dirty = true;
    m_bakePath.clear();
    m_bakeStatus = NavBakeStatus::NotExpected;
}

void NavMeshService::SceneLoaded() {
    const std::string& scene = m_engine.scenes().activeScenePath();
    m_bakePath = scene.empty() ? "" : NavBakePathFor(scene);
    // Lets the first Build of this scene read the bake; that Build sets the flag again.
    m_bakeConsulted = false;
    m_dirty = true;
    if (m_buildOnLoad) EnsureBuilt();
}

std::shared_ptr<const NavMeshData> NavMeshService::meshData() {
    EnsureBuilt();
    return m_detour ? m_data : nullptr;
}

// The boxes are in world space as the transforms stand now, which is why a later move goes
// unnoticed until something else marks the mesh dirty.
NavMeshBuildInput NavMeshService::CollectInput() const {
    NavMeshBuildInput input;
    for (NavMeshSurface* s : m_engine.FindObjectsOfType<NavMeshSurface>())
        if (s->enabled()) input.walkable.push_back(MakeNavBox(s->transform(), s->center, s->size));
    for (NavMeshObstacle* o : m_engine.FindObjectsOfType<NavMeshObstacle>())
        if (o->enabled()) input.obstacles.push_back(MakeNavBox(o->transform(), o->center, o->size));
    return input;
}

NavBakeStatus NavMeshService::CheckBake(std::string& detail) const {
    if (m_bakePath.empty()) return NavBakeStatus::NotExpected;
    NavMeshBuildInput input = CollectInput();
    if (input.walkable.empty()) return NavBakeStatus::NotExpected;
    NavBakeStatus status;
    std::shared_ptr<const NavMeshData> baked = ReadNavBake(m_bakePath, status, detail);
    // When nothing could be read, `baked` is null and the status and detail set by ReadNavBake
    // stand.
    if (baked && baked->key != NavBakeKey(input, m_settings)) {
        detail = "it was baked from other surfaces, obstacles or build settings";
        return NavBakeStatus::Stale;
    }
    if (status == NavBakeStatus::Missing) detail = "there is no bake file";
    return status;
}

// The bake's mesh when it matches `key`; otherwise `cached` (may be null). Sets the bake status and
// reports a bake that cannot serve, once per file.
std::shared_ptr<const NavMeshData> NavMeshService::FromBake(uint64_t key,
                                                            std::shared_ptr<const NavMeshData> cached) {
    std::string detail;
    std::shared_ptr<const NavMeshData> result = cached;
    if (cached) {
        // The mesh is at hand; only the file's key is needed to tell whether the bake is fresh.
        uint64_t fileKey = 0;
        // Even a stale or missing bake leaves `cached` as the result, since its key already
        // matches the scene; only the status and the log are affected.
        m_bakeStatus = ReadNavBakeKey(m_bakePath, fileKey, detail);
        if (m_bakeStatus == NavBakeStatus::Fresh && fileKey != key) {
            m_bakeStatus = NavBakeStatus::Stale;
            detail = "the surfaces, obstacles or build settings changed";
        }
    } else {
        std::shared_ptr<const NavMeshData> baked = ReadNavBake(m_bakePath, m_bakeStatus, detail);
        if (baked && baked->key == key) {
            NavMeshCache::Add(baked);
            result = baked;
        } else if (baked) {
            m_bakeStatus = NavBakeStatus::Stale;
            detail = "the surfaces, obstacles or build settings changed";
        }
    }
    // The set is only reached for a bake that is not Fresh, and it outlives the scene, so loading
    // the same scene again does not repeat the message.
    if (m_bakeStatus != NavBakeStatus::Fresh && m_reportedBakes.insert(m_bakePath).second) {
        std::string why = m_bakeStatus == NavBakeStatus::Missing ? "missing"
                          : m_bakeStatus == NavBakeStatus::Stale ? "stale (" + detail + ")"
                                                                 : "unreadable (" + detail + ")";
        // A scene that was never baked only loads slower; a bake that no longer fits its scene is
        // a file the developer forgot to renew.
        std::string line =
            "Navigation bake " + m_bakePath + " is " + why +
            "; the navigation mesh is built at load instead. Bake it with `tanker-run --bake-nav`";
        if (m_bakeStatus == NavBakeStatus::Missing)
            m_engine.log().Info(line);
        else
            m_engine.log().Warning(line);
    }
    return result;
}

void NavMeshService::SetBuildSettings(const NavMeshBuildSettings& settings) {
    m_settings = settings;
    m_dirty = true;
}

bool NavMeshService::hasNavMesh() {
    EnsureBuilt();
    return m_detour != nullptr;
}

// Building first means the number returned already belongs to the mesh that the next query will
// use.
uint32_t NavMeshService::version() {
    EnsureBuilt();
    return m_version;
}

int NavMeshService::polygonCount() {
    EnsureBuilt();
    return m_detour ? m_detour->polygons : 0;
}

void NavMeshService::EnsureBuilt() {
    // While the engine reports building(), queries make do with the current mesh, if there is one,
    // and m_dirty stays set for a later call.
    if (m_dirty && !m_engine.building()) Build();
}

void NavMeshService::Build() {
    // Cleared before any early return, so a build that fails is not tried again, and logged again,
    // at every query; it waits for the next change or scene load.
    m_dirty = false;
    // Counted even when no mesh results, so that agents also re-plan when the mesh disappears.
    ++m_version;
    m_warnedNoMesh = false;
    m_detour.reset();
    m_data.reset();

    NavMeshBuildInput input = CollectInput();
    bool consultBake = !m_bakeConsulted;
    m_bakeConsulted = true;
    if (input.walkable.empty()) return; // no surfaces: no mesh, and no bake is expected
    uint64_t key = NavBakeKey(input, m_settings);
    std::shared_ptr<const NavMeshData> data = NavMeshCache::Find(key);
    if (consultBake && !m_bakePath.empty()) data = FromBake(key, data);

    if (!data) {
        NavMeshBuildResult result = BuildNavMeshData(input, m_settings);
        switch (result.outcome) {
        case NavMeshBuildOutcome::Built:
            break;
        case NavMeshBuildOutcome::NoSurfaces:
            return;
        case NavMeshBuildOutcome::NoWalkableArea:
            m_engine.log().Warning("Navigation mesh is empty: " + result.message);
            return;
        case NavMeshBuildOutcome::TooLarge:
        case NavMeshBuildOutcome::Failed:
            m_engine.log().Error("Navigation mesh was not built: " + result.message);
            return;
        }
        auto built = std::make_shared<NavMeshData>();
        built->key = key;
        built->polygons = result.polygons;
        built->tile = std::move(result.data);
        data = built;
        NavMeshCache::Add(data);
    }

    // Detour links its polygons inside the tile it is given, so every mesh gets its own copy.
    std::string error;
    std::unique_ptr<NavQuery> query = CreateNavQuery(data->tile, error);
    if (!query) {
        m_engine.log().Error("Navigation mesh was not built: " + error);
        return;
    }
    m_detour = std::move(query);
    m_data = std::move(data);
}

// m_polys and m_straight are shared scratch, so two calls must not overlap.
NavPathStatus NavMeshService::CalculatePath(Vector3 start, Vector3 destination,
                                            std::vector<Vector3>& corners) {
    corners.clear();
    EnsureBuilt();
    if (!m_detour) {
        if (!m_warnedNoMesh) {
            m_warnedNoMesh = true;
            m_engine.log().Warning(
                "No navigation mesh in this scene: agents walk straight to their destinations");
        }
        // From (0, 1, 0) to (3, 5, 4) this gives the corners (0, 1, 0) and (3, 1, 4).
        corners.push_back(start);
        corners.push_back({destination.x, start.y, destination.z});
        return NavPathStatus::Complete;
    }
    NavQuery& q = *m_detour;
    float startPt[3], endPt[3];
    const float from[3] = {start.x, start.y, start.z};
    const float to[3] = {destination.x, destination.y, destination.z};
    uint32_t startRef = q.FindNearestPoly(from, kSearchHalfExtents, startPt);
    uint32_t endRef = q.FindNearestPoly(to, kSearchHalfExtents, endPt);
    if (!startRef || !endRef) return NavPathStatus::Invalid;

    std::vector<uint32_t>& polys = m_polys;
    bool partial = false;
    if (!q.FindPath(startRef, endRef, startPt, endPt, polys, kMaxPathPolygons, partial) || polys.empty())
        return NavPathStatus::Invalid;
    // The corridor stops short of the destination, so the end moves to the nearest point of its
    // last polygon; the straight path must end inside the corridor.
    if (polys.back() != endRef) {
        partial = true;
        float nearEnd[3];
        q.ClosestPointOnPoly(polys.back(), endPt, nearEnd);
        std::copy(nearEnd, nearEnd + 3, endPt);
    }

    std::vector<float>& straight = m_straight;
    bool truncated = false;
    if (!q.FindStraightPath(startPt, endPt, polys, straight, kMaxCorners, truncated) || straight.empty())
        return NavPathStatus::Invalid;
    partial = partial || truncated;
    size_t count = straight.size() / 3;
    float low = 1e30f, high = -1e30f;
    for (uint32_t ref : polys) {
        size_t index = static_cast<size_t>(q.PolyIndex(ref));
        low = std::min(low, q.polyLow[index]);
        high = std::max(high, q.polyHigh[index]);
    }
    // If all the corridor's polygons lie within the tolerance, for example between 1.00 and 1.01,
    // no leg needs sampling and the mesh lookups are saved.
    bool level = high - low <= kHeightTolerance;
    corners.reserve(count + 4);
    corners.push_back({straight[0], straight[1], straight[2]});
    for (size_t i = 1; i < count; ++i) {
        Vector3 end{straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]};
        // The last corner is the start of this leg. It is passed by value, so the vector may grow
        // inside the call.
        if (!level) AddHeightProfile(corners.back(), end, corners);
        corners.push_back(end);
    }
    return partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

void NavMeshService::AddHeightProfile(Vector3 from, Vector3 to, std::vector<Vector3>& corners) {
    NavQuery& q = *m_detour;
    float dx = to.x - from.x, dz = to.z - from.z;
    float length = std::sqrt(dx * dx + dz * dz);
    // Length is measured in x and z only. A leg of 2.2 gives 4, so samples fall at 0.5, 1.0 and
    // 1.5; a leg shorter than 1.0 gets none, which also keeps a zero length out of the division
    // below.
    int samples = static_cast<int>(length / kHeightSampleStep);
    Vector3 kept = from;
    float keptAt = 0;
    for (int k = 1; k < samples; ++k) {
        float at = static_cast<float>(k) * kHeightSampleStep;
        float f = at / length;
        const float probe[3] = {from.x + dx * f, from.y + (to.y - from.y) * f, from.z + dz * f};
        float ground[3];
        if (!q.FindNearestPoly(probe, kHeightProbe, ground)) continue;
        // The height on the line from the last kept point to the leg's end. On a level leg of 4
        // with ground 0.1 higher, the sample at 0.5 is kept; at 1.0 about 0.086 is expected and
        // 0.1 passes, at 1.5 about 0.071 is expected and the sample is kept.
        float expected = kept.y + (to.y - kept.y) * (at - keptAt) / (length - keptAt);
        if (std::abs(ground[1] - expected) <= kHeightTolerance) continue;
        // Takes only the height from the mesh; x and z stay on the leg, so the added corner does
        // not bend the path sideways.
        kept = {probe[0], ground[1], probe[2]};
        keptAt = at;
        corners.push_back(kept);
    }
}

bool NavMeshService::SamplePosition(Vector3 position, float maxDistance, Vector3& hit) {
    EnsureBuilt();
    // Written as a negation so that NaN is refused along with negative distances.
    if (!m_detour || !(maxDistance >= 0)) return false;
    const float centre[3] = {position.x, position.y, position.z};
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    float nearest[3];
    if (!m_detour->FindNearestPoly(centre, extents, nearest)) return false;
    Vector3 p{nearest[0], nearest[1], nearest[2]};
    // The search covers a box, whose corners lie beyond the radius: with a distance of 1, a point
    // off by 0.9 in both x and z is about 1.27 away and is refused. `hit` is left untouched then.
    if (Vector3::Distance(p, position) > maxDistance) return false;
    hit = p;
    return true;
}

} // namespace tk
