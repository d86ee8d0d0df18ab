#include "platform/nav/NavMeshService.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSurface.h"

namespace tk {

namespace {
// How far from the mesh a start or destination may lie and still be planned from or to.
constexpr float kSearchHalfExtents[3] = {2.0f, 4.0f, 2.0f};
constexpr int kMaxPathPolygons = 512;
constexpr int kMaxCorners = 64;
// Detour's corners only mark turns; along each leg the ground is sampled this often (world units),
// and a sample becomes an extra corner where the ground leaves the straight line by more than
// kHeightTolerance (steps onto pavements, slopes).
constexpr float kHeightSampleStep = 0.5f;
constexpr float kHeightTolerance = 0.02f;
constexpr float kHeightProbe[3] = {0.05f, 1.0f, 0.05f};
} // namespace

NavBox MakeNavBox(const Transform& transform, Vector3 center, Vector3 size) {
    NavBox box;
    Vector3 half = size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        Vector3 local{center.x + ((i & 1) ? half.x : -half.x), center.y + ((i & 2) ? half.y : -half.y),
                      center.z + ((i & 4) ? half.z : -half.z)};
        box.corners[static_cast<size_t>(i)] = transform.TransformPoint(local);
    }
    return box;
}

NavMeshBuildInput CollectNavMeshInput(Engine& engine) {
    NavMeshBuildInput input;
    for (NavMeshSurface* s : engine.FindObjectsOfType<NavMeshSurface>())
        if (s->enabled()) input.walkable.push_back(MakeNavBox(s->transform(), s->center, s->size));
    for (NavMeshObstacle* o : engine.FindObjectsOfType<NavMeshObstacle>())
        if (o->enabled()) input.obstacles.push_back(MakeNavBox(o->transform(), o->center, o->size));
    return input;
}

NavMeshService::NavMeshService(Engine& engine) : m_engine(engine) {
}

NavMeshService::~NavMeshService() = default;

void NavMeshService::SceneUnloading() {
    m_detour.reset();
    m_dirty = true;
}

void NavMeshService::SceneLoaded() {
    EnsureBuilt();
}

void NavMeshService::SetBuildSettings(const NavMeshBuildSettings& settings) {
    m_settings = settings;
    m_dirty = true;
}

bool NavMeshService::hasNavMesh() {
    EnsureBuilt();
    return m_detour != nullptr;
}

uint32_t NavMeshService::version() {
    EnsureBuilt();
    return m_version;
}

int NavMeshService::polygonCount() {
    EnsureBuilt();
    return m_detour ? m_detour->polygons : 0;
}

void NavMeshService::EnsureBuilt() {
    if (m_dirty && !m_engine.building()) Build();
}

void NavMeshService::Build() {
    m_dirty = false;
    ++m_version;
    m_warnedNoMesh = false;
    m_detour.reset();

    NavMeshMade made = MakeNavMesh(CollectNavMeshInput(m_engine), m_settings);
    if (!made.query) {
        if (made.quiet) return;
        if (made.error)
            m_engine.log().Error(made.message);
        else
            m_engine.log().Warning(made.message);
        return;
    }
    m_detour = std::move(made.query);
}

NavQuery* NavMeshService::query() {
    EnsureBuilt();
    return m_detour.get();
}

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
    if (polys.back() != endRef) {
        partial = true;
        float nearEnd[3];
        q.ClosestPointOnPoly(polys.back(), endPt, nearEnd);
        endPt[0] = nearEnd[0];
        endPt[1] = nearEnd[1];
        endPt[2] = nearEnd[2];
    }

    std::vector<float>& straight = m_straight;
    bool truncated = false;
    if (!q.FindStraightPath(startPt, endPt, polys, straight, kMaxCorners, truncated) || straight.empty())
        return NavPathStatus::Invalid;
    partial = partial || truncated;
    int count = static_cast<int>(straight.size() / 3);
    int polyCount = static_cast<int>(polys.size());
    float low = 1e30f, high = -1e30f;
    for (int i = 0; i < polyCount; ++i) {
        size_t index = static_cast<size_t>(q.PolyIndex(polys[static_cast<size_t>(i)]));
        low = std::min(low, m_detour->polyLow[index]);
        high = std::max(high, m_detour->polyHigh[index]);
    }
    bool level = high - low <= kHeightTolerance;
    corners.reserve(static_cast<size_t>(count) + 4);
    corners.push_back({straight[0], straight[1], straight[2]});
    for (size_t i = 1; i < static_cast<size_t>(count); ++i) {
        Vector3 end{straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]};
        if (!level) AddHeightProfile(corners.back(), end, corners);
        corners.push_back(end);
    }
    return partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

void NavMeshService::AddHeightProfile(Vector3 from, Vector3 to, std::vector<Vector3>& corners) {
    NavQuery& q = *m_detour;
    float dx = to.x - from.x, dz = to.z - from.z;
    float length = std::sqrt(dx * dx + dz * dz);
    int samples = static_cast<int>(length / kHeightSampleStep);
    Vector3 kept = from;
    float keptAt = 0;
    for (int k = 1; k < samples; ++k) {
        float at = static_cast<float>(k) * kHeightSampleStep;
        float f = at / length;
        const float probe[3] = {from.x + dx * f, from.y + (to.y - from.y) * f, from.z + dz * f};
        float ground[3];
        if (!q.FindNearestPoly(probe, kHeightProbe, ground)) continue;
        float expected = kept.y + (to.y - kept.y) * (at - keptAt) / (length - keptAt);
        if (std::abs(ground[1] - expected) <= kHeightTolerance) continue;
        kept = {probe[0], ground[1], probe[2]};
        keptAt = at;
        corners.push_back(kept);
    }
}

bool NavMeshService::SamplePosition(Vector3 position, float maxDistance, Vector3& hit) {
    EnsureBuilt();
    if (!m_detour || !(maxDistance >= 0)) return false;
    const float centre[3] = {position.x, position.y, position.z};
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    float nearest[3];
    if (!m_detour->FindNearestPoly(centre, extents, nearest)) return false;
    Vector3 p{nearest[0], nearest[1], nearest[2]};
    if (Vector3::Distance(p, position) > maxDistance) return false;
    hit = p;
    return true;
}

} // namespace tk
