// The town of the levels, loaded from the real level 1 file: its navigation mesh, walks along and
// across the pavements, the truck start and the station pads on the roads and clear of every building
// collider, buildings clear of the pavements, and the visual-only truck and trailer bodies.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/controls/ChaseCamera.h"
#include "game/controls/GameLayers.h"
#include "platform/core/Layers.h"
#include "platform/nav/NavMeshService.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "support/ProjectScenes.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

using test::LoadProjectScene;
using test::TestEngine;

struct Point {
    float x, z;
};

// Level 1 built once for the suite: the navigation mesh of the 200 x 200 town takes a while.
class Town : public ::testing::Test {
protected:
    // gtest runs this once before the first test of the suite, so the tests share one engine and
    // must only read it. The load's problem count is kept instead of checked here, for the first
    // test to report. The single frame lets the scene start up before anything is asked of it.
    static void SetUpTestSuite() {
        t = std::make_unique<TestEngine>();
        problemsAtLoad = LoadProjectScene(t->engine, 1).size();
        t->Frames(1);
    }
    static void TearDownTestSuite() { t.reset(); }

    // Searches the live object list afresh on each call and leaves out objects already marked for
    // destruction. The pointers are borrowed: the engine keeps ownership, so don't hold them
    // beyond the test.
    static std::vector<GameObject*> Named(const std::string& name) {
        std::vector<GameObject*> out;
        for (const auto& o : t->engine.objects())
            if (o->name == name && !o->isDestroying()) out.push_back(o.get());
        return out;
    }

    /// True when `p` (ground plane) lies within the box's footprint, grown by `margin`.
    static bool InFootprint(const GameObject& o, Vector3 center, Vector3 size, Vector3 p, float margin = 0) {
        // The point is lifted to the object's own height before going into its local space, so for
        // an upright object height plays no part and a turned one is still measured along its own
        // sides. Subtracting `center` allows for a collider set off from its object's origin.
        Vector3 local = o.transform().InverseTransformPoint({p.x, o.transform().position().y, p.z}) - center;
        return std::abs(local.x) <= size.x / 2 + margin && std::abs(local.z) <= size.z / 2 + margin;
    }

    // Only a plane mesh counts as road surface, and a point exactly on its edge is still on the
    // road.
    static bool OnRoad(Vector3 p) {
        for (GameObject* road : Named("Road")) {
            Ref<MeshRenderer> r = road->GetComponent<MeshRenderer>();
            if (r && r->mesh == MeshKind::Plane && InFootprint(*road, {}, r->size, p)) return true;
        }
        return false;
    }

    /// The name of the first object whose static solid box collider covers `p`, or empty (the truck
    /// and the people move, so they do not count).
    static std::string ColliderAt(Vector3 p) {
        // Height is ignored here, so a collider well above the ground covers the points beneath it
        // too.
        for (const auto& o : t->engine.objects())
            for (BoxCollider* c : o->GetComponents<BoxCollider>())
                if (!c->isTrigger && c->inWorld() && !c->attachedRigidbody() &&
                    InFootprint(*o, c->center, c->size, p))
                    return o->name;
        return "";
    }

    /// Checks a grid of points over a rectangle centred at `at` (half extents hx, hz).
    static void ExpectClearRoad(const char* what, Point at, float hx, float hz, bool road = true) {
        // Nine steps each way include both edges, 81 points in all. For the truck start x runs
        // from -1.25 to 1.25 in steps of 0.3125 and z from -83.5 to -76.5 in steps of 0.875.
        for (int i = 0; i <= 8; ++i)
            for (int j = 0; j <= 8; ++j) {
                Vector3 p{at.x - hx + 2 * hx * i / 8, 0, at.z - hz + 2 * hz * j / 8};
                if (road) {
                    EXPECT_TRUE(OnRoad(p)) << what << ": (" << p.x << ", " << p.z << ") is off the road";
                }
                std::string hit = ColliderAt(p);
                EXPECT_EQ(hit, "") << what << ": (" << p.x << ", " << p.z << ") is inside " << hit;
            }
    }

    static inline std::unique_ptr<TestEngine> t;
    // Stays 0 until the suite is set up; a problem found while loading does not stop the other
    // tests from running.
    static inline size_t problemsAtLoad = 0;
};

TEST_F(Town, LoadsCleanlyAndBuildsItsNavigationMesh) {
    EXPECT_EQ(problemsAtLoad, 0u);
    // gtest evaluates the streamed message only when the check fails, so front() is reached only
    // with at least one entry in the log.
    EXPECT_EQ(t->log.Count(LogLevel::Error), 0) << t->log.Of(LogLevel::Error).front();
    EXPECT_EQ(t->log.Count(LogLevel::Warning), 0) << t->log.Of(LogLevel::Warning).front();
    NavMeshService& nav = t->engine.service<NavMeshService>();
    ASSERT_TRUE(nav.hasNavMesh());
    // Lower bounds, not exact counts, so small edits of the map don't break the test.
    EXPECT_GT(nav.polygonCount(), 100);
    EXPECT_GT(Named("Building").size(), 40u);
}

TEST_F(Town, PedestriansWalkAlongAndAcrossThePavements) {
    struct Case {
        const char* what;
        Vector3 from, to;
        float straight; // the distance as the crow flies; the path may be a little longer
    };
    NavMeshService& nav = t->engine.service<NavMeshService>();
    // A `straight` of 0 asks for the distance to be worked out from the two ends below. The
    // crossings are 15 long because they go from 7.5 on one side of the centre line to 7.5 on the
    // other.
    for (const Case& c : {Case{"along x = 7.5", {7.5f, 0, -50}, {7.5f, 0, -10}, 40},
                          Case{"along z = -7.5", {8, 0, -7.5f}, {52, 0, -7.5f}, 44},
                          Case{"across the road x = 0", {7.5f, 0, -30}, {-7.5f, 0, -30}, 15},
                          Case{"across the road z = -60", {30, 0, -52.5f}, {30, 0, -67.5f}, 15},
                          Case{"round a corner of a block", {7.5f, 0, 50}, {50, 0, 52.5f}, 0}}) {
        for (Vector3 end : {c.from, c.to}) {
            Vector3 hit;
            // The ends are given at height 0 while the pavement's mesh lies about 0.15 higher, so
            // the search radius has to bridge that gap. The height check that follows needs a
            // valid hit, hence the ASSERT.
            ASSERT_TRUE(nav.SamplePosition(end, 0.5f, hit)) << c.what;
            EXPECT_NEAR(hit.y, 0.15f, 0.06f) << c.what << ": way-points stand on the raised pavement";
        }
        std::vector<Vector3> corners;
        ASSERT_EQ(nav.CalculatePath(c.from, c.to, corners), NavPathStatus::Complete) << c.what;
        // With fewer than two corners the loop would measure nothing, and back() needs a corner to
        // return.
        ASSERT_GE(corners.size(), 2u);
        float length = 0;
        for (size_t i = 1; i < corners.size(); ++i) {
            // Measured on the ground plane, so stepping up or down a kerb adds nothing to the
            // length.
            length += std::hypot(corners[i].x - corners[i - 1].x, corners[i].z - corners[i - 1].z);
            // Each leg is probed at its quarter points: a single leg of 40 is checked 10, 20 and
            // 30 along.
            for (float s : {0.25f, 0.5f, 0.75f}) {
                Vector3 p = corners[i - 1] + (corners[i] - corners[i - 1]) * s;
                EXPECT_EQ(ColliderAt(p), "") << c.what << ": the path runs through a collider";
            }
        }
        EXPECT_NEAR(std::hypot(corners.back().x - c.to.x, corners.back().z - c.to.z), 0, 0.2f) << c.what;
        // For the corner case this gives hypot(42.5, 2.5), about 42.6, so its path must stay below
        // about 46.8; the 15-long crossings must stay below 16.5.
        float straight = c.straight > 0 ? c.straight : std::hypot(c.to.x - c.from.x, c.to.z - c.from.z);
        EXPECT_LT(length, straight * 1.1f) << c.what << ": no building stands in the way";
    }
}

TEST_F(Town, TruckStartAndStationPadsAreOnClearRoad) {
    // The truck (2.5 x 7) at the start, heading north, and its trailer (9 long) behind it off the road end.
    ExpectClearRoad("truck start", {0, -80}, 1.25f, 3.5f);
    // Covers z from -93 to -83, half a unit more than the trailer at either end. The roads stop at
    // -90, so only colliders are checked here.
    ExpectClearRoad("trailer at the start", {0, -88}, 1.25f, 5, false);
    struct Pad {
        const char* what;
        Point at;
    };
    // The positions are written out here and not read from the scenes, so a station that moves has
    // to be moved here too. The level 2 pads are checked against level 1's town, the one loaded.
    // Each pad is taken as an 8 x 8 square.
    for (const Pad& pad : {Pad{"level 1 oil fill", {0, -30}}, Pad{"level 1 delivery", {60, 30}},
                           Pad{"level 1 delivery", {-30, 60}}, Pad{"level 1 mechanic", {30, 0}},
                           Pad{"level 1 empty", {-60, -30}}, Pad{"level 1 second oil fill", {-30, 0}},
                           Pad{"level 2 oil fill", {-60, 30}}, Pad{"level 2 delivery", {30, -60}},
                           Pad{"level 2 delivery", {60, 30}}, Pad{"level 2 mechanic", {30, 0}},
                           Pad{"level 2 empty", {30, 60}}})
        ExpectClearRoad(pad.what, pad.at, 4, 4);
}

TEST_F(Town, BuildingsKeepTwoUnitsFromEveryPavementAndCarryAllThreeBoxes) {
    // Each road with its pavements covers 9 either side of its centre line, from -90 to 90 along it.
    constexpr float kLines[] = {-60, 0, 60};
    // A building face exactly 11 from a road's centre line must pass even if it reads back as
    // 10.995, so the band ends at 10.99.
    constexpr float kBand = 9 + 2 - 0.01f, kEnd = 90 + 2 - 0.01f; // less rounding of the file
    for (GameObject* b : Named("Building")) {
        Ref<MeshRenderer> mesh = b->GetComponent<MeshRenderer>();
        Ref<BoxCollider> box = b->GetComponent<BoxCollider>();
        ASSERT_TRUE(mesh && box) << "a building draws and collides";
        EXPECT_EQ(box->size, mesh->size);
        // The four sides below come from position and mesh size alone, along the world axes; a
        // building's rotation or scale does not enter into them.
        Vector3 at = b->transform().position(), half = mesh->size / 2;
        EXPECT_NEAR(at.y, half.y, 1e-3) << "standing on the ground";
        float x0 = at.x - half.x, x1 = at.x + half.x, z0 = at.z - half.z, z1 = at.z + half.z;
        EXPECT_TRUE(x0 >= -95 && x1 <= 95 && z0 >= -95 && z1 <= 95) << "inside the map's blocks";
        for (float line : kLines) {
            // Two rectangles overlap only when they overlap on both axes. Beside the line at 0, a
            // building from x0 = 11 to x1 = 25 is clear because 11 is not below 10.99, while one
            // starting at 10.5 is caught if it also reaches between the road's ends.
            bool crossesAlongZ = x1 > line - kBand && x0 < line + kBand && z1 > -kEnd && z0 < kEnd;
            // The same test with the axes swapped, since each line value stands for one road along
            // z and one along x.
            bool crossesAlongX = z1 > line - kBand && z0 < line + kBand && x1 > -kEnd && x0 < kEnd;
            EXPECT_FALSE(crossesAlongZ || crossesAlongX)
                << "building at (" << at.x << ", " << at.z << ") comes within 2 of the road " << line;
        }
    }
}

TEST_F(Town, MainCameraChasesTheTruckAndLeavesTheStreetMapToTheMiniMap) {
    std::vector<GameObject*> cameras = Named("Main Camera");
    ASSERT_EQ(cameras.size(), 1u);
    Ref<ChaseCamera> chase = cameras[0]->GetComponent<ChaseCamera>();
    ASSERT_TRUE(chase);
    Vector3 truck = chase->target->transform().position(), camera = cameras[0]->transform().position();
    // A positive difference puts the camera at the smaller z. The suite has run a single frame, so
    // the camera must begin at its full distance and not ease towards it.
    EXPECT_NEAR(truck.z - camera.z, chase->distance, 0.01f) << "behind the truck heading north";
    EXPECT_NEAR(camera.y - truck.y, chase->height, 0.01f);

    LayerMask mask = cameras[0]->GetComponent<Camera>()->cullingMask;
    EXPECT_TRUE(mask.Contains(Layers::kDefault));
    // The MapRoad objects checked below lie on this layer, so this is what keeps them out of the
    // main view.
    EXPECT_FALSE(mask.Contains(GameLayers::kRadar));
    EXPECT_FALSE(mask.Contains(GameLayers::kInvisible));
    std::vector<GameObject*> mapRoads = Named("MapRoad");
    EXPECT_EQ(mapRoads.size(), 6u);
    for (GameObject* road : mapRoads)
        EXPECT_EQ(road->layer, GameLayers::kRadar);
}

TEST_F(Town, TruckAndTrailerBodiesAreVisualOnlyAndTruckSized) {
    struct Body {
        const char* name;
        float width, length;
    };
    for (const Body& body : {Body{"TruckBody", 2.5f, 7}, Body{"TrailerBody", 2.5f, 9}}) {
        std::vector<GameObject*> found = Named(body.name);
        ASSERT_EQ(found.size(), 1u) << body.name;
        // The bounds start inside out, so the first corner measured replaces both.
        Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        int parts = 0;
        // Walks the body's whole hierarchy with its own stack; the order of visits doesn't matter,
        // as only extremes and a count are kept.
        std::vector<GameObject*> todo{found[0]};
        while (!todo.empty()) {
            GameObject* o = todo.back();
            todo.pop_back();
            EXPECT_TRUE(o->GetComponents<Collider>().empty()) << body.name << "/" << o->name << " collides";
            // Children are queued before the mesh check, because a grouping object without a mesh
            // is skipped there but its parts still count.
            for (GameObject* child : o->transform().children())
                todo.push_back(child);
            Ref<MeshRenderer> r = o->GetComponent<MeshRenderer>();
            if (!r) continue;
            ++parts;
            for (int corner = 0; corner < 8; ++corner) {
                // The three bits of `corner` choose the sides: 5 is binary 101, giving +x, -y, +z.
                Vector3 c{(corner & 1 ? 0.5f : -0.5f) * r->size.x, (corner & 2 ? 0.5f : -0.5f) * r->size.y,
                          (corner & 4 ? 0.5f : -0.5f) * r->size.z};
                // Goes from the part's space through the world into the body root's space, so
                // where the truck stands and which way it faces don't affect the measured size.
                Vector3 w = found[0]->transform().InverseTransformPoint(o->transform().TransformPoint(c));
                lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
                hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
            }
        }
        // Also shows that the bounds were really filled in and don't still hold their starting
        // values.
        EXPECT_GE(parts, 12) << body.name;
        EXPECT_NEAR(hi.x - lo.x, body.width, 0.15f) << body.name << " width";
        EXPECT_NEAR(hi.z - lo.z, body.length, 0.2f) << body.name << " length";
        EXPECT_NEAR(lo.y, 0, 1e-3) << body.name << ": the wheels stand on the ground";
    }
}

} // namespace
} // namespace tk
