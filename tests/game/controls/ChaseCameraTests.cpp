/*
 * Checks a camera that follows a truck: where it stands and looks, how it trails, turns, pulls in
 * before obstacles and changes views, and which scene-file fields it refuses. The movement tests
 * pose the truck, step the engine, then compare the camera with the place PlaceFor gives for that
 * pose. Posing alone moves nothing, so a frame must run before measuring. The first frame puts the
 * camera straight at its place and later ones close the gap gradually, which is why tests of
 * trailing run one frame before moving the truck.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "game/controls/ChaseCamera.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene_io/SceneFile.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

using test::TempDir;
using test::TestEngine;

// A target (the truck) and a camera chasing it 16 behind, 8 up, looking 6 ahead and 1.5 up.
struct Chase {
    // Must stay the first member: members are initialised in declaration order, and the references
    // below are made from this engine.
    TestEngine t;
    GameObject& truck = t.Make("Truck");
    GameObject& cameraObject = t.Make("Main Camera");
    ChaseCamera& chase = cameraObject.AddComponent<ChaseCamera>();

    // Runs no frame itself, so a test can still change the camera's fields or add a building
    // before the camera first places itself.
    Chase(Vector3 at, float yaw) {
        chase.target = &truck;
        chase.distance = 16;
        chase.height = 8;
        chase.lookAhead = 6;
        chase.lookHeight = 1.5f;
        Place(at, yaw);
    }
    void Place(Vector3 at, float yaw, float pitch = 0) {
        truck.transform().SetLocalPosition(at);
        truck.transform().SetLocalRotation(Quaternion::Euler(pitch, yaw, 0));
    }
    [[nodiscard]] Vector3 camera() const { return cameraObject.transform().position(); }
    // How far the camera still is from its goal for this pose; 0 means it has arrived. PlaceFor
    // leaves out smoothing and obstacles, so the gap shows the effect of both.
    [[nodiscard]] float Gap(Vector3 at, float yaw) const {
        return Vector3::Distance(camera(), chase.PlaceFor(at, yaw));
    }
};

void ExpectNear(Vector3 a, Vector3 b, float tolerance, const char* what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

TEST(ChaseCamera, FirstFrameSitsBehindTheHeadingAndLooksAhead) {
    struct Case {
        const char* what;
        Vector3 at;
        float yaw;
        Vector3 camera; // 16 behind along the heading, 8 up
        Vector3 look;   // 6 ahead along the heading, 1.5 up
    };
    // South-west worked through: yaw 225 heads along (-0.7071, -0.7071) in x and z, so 16 behind
    // is +11.3137 on both axes and 6 ahead is -4.2426. South, from (3, 1, 2): the camera's z is 2
    // + 16 = 18 and the look point's is 2 - 6 = -4.
    for (const Case& c :
         {Case{"north", {0, 0, -80}, 0, {0, 8, -96}, {0, 1.5f, -74}},
          Case{"east", {10, 0, 5}, 90, {-6, 8, 5}, {16, 1.5f, 5}},
          Case{"south", {3, 1, 2}, 180, {3, 9, 18}, {3, 2.5f, -4}},
          Case{"south-west", {0, 0, 0}, 225, {11.3137f, 8, 11.3137f}, {-4.2426f, 1.5f, -4.2426f}}}) {
        Chase s(c.at, c.yaw);
        s.t.Frames(1);
        ExpectNear(s.camera(), c.camera, 1e-3f, c.what);
        Vector3 towardLook = (c.look - c.camera).normalized();
        // The dot product of two unit vectors is 1 only when they point the same way; 1e-5 allows
        // about a quarter of a degree.
        EXPECT_NEAR(Vector3::Dot(s.cameraObject.transform().forward(), towardLook), 1, 1e-5) << c.what;
    }
}

TEST(ChaseCamera, StaysLevelBehindATiltedTarget) {
    Chase s({5, 0, 5}, 90);
    s.Place({5, 0, 5}, 90, -25); // nose up on a ramp: the heading is still east
    s.t.Frames(1);
    // Level distance gives x = 5 - 16 = -11. Measured along the raised nose it would be 16 x cos
    // 25 = 14.5 back, near x = -9.5, and the height would change too.
    ExpectNear(s.camera(), {-11, 8, 5}, 1e-3f, "behind and above, not tilted with the target");
}

TEST(ChaseCamera, TrailsAMovedTargetAndClosesInSteadily) {
    Chase s({0, 0, 0}, 0);
    s.t.Frames(1);
    Vector3 at{20, 0, 30};
    float yaw = 90;
    s.Place(at, yaw);
    // Taken after the move but before a frame, so it is the whole distance to close: from (0, 8,
    // -16) to (4, 8, 30), about 46.2. The first frame must leave more than 0.8 of that, about
    // 36.9.
    float gap = s.Gap(at, yaw);
    s.t.Frames(1);
    float first = s.Gap(at, yaw);
    EXPECT_LT(first, gap) << "it moves toward its place";
    EXPECT_GT(first, 0.8f * gap) << "but does not jump there in one frame";
    gap = first;
    for (int i = 0; i < 60 * 5; ++i) {
        s.t.Frames(1);
        float next = s.Gap(at, yaw);
        // The gap may never grow, which rules out overshooting and swinging back; 1e-4 covers
        // rounding.
        ASSERT_LE(next, gap + 1e-4f) << "frame " << i;
        gap = next;
    }
    EXPECT_LT(gap, 0.01f);
    EXPECT_NEAR(s.chase.followedYaw(), 90, 0.01f);
}

TEST(ChaseCamera, TurnsTheShortWayRound) {
    Chase s({0, 0, 0}, 170);
    s.t.Frames(1);
    s.Place({0, 0, 0}, -170); // 20 degrees further, across the 180 line
    for (int i = 0; i < 30; ++i) {
        s.t.Frames(1);
        // Folds the angle into -180 to 180, so 190 reads as -170. The short way then stays at or
        // beyond 170 on either side of the line, while the long way would pass through 0 and fail.
        // Overshooting past -170 fails as well.
        float yaw = std::remainder(s.chase.followedYaw(), 360.0f);
        EXPECT_TRUE(yaw >= 170 - 1e-3f || yaw <= -170 + 1e-3f) << "frame " << i << ": " << yaw;
    }
}

TEST(ChaseCamera, InATurnItSwingsAheadOfTheCabAndLooksIntoTheTurn) {
    // The cab turns right at 30 degrees a second for two seconds, then drives straight on.
    Chase s({0, 0, 0}, 0);
    s.t.Frames(1);
    float yaw = 0;
    // 120 frames of half a degree make a turn of 60 degrees.
    for (int i = 0; i < 120; ++i) {
        yaw += 0.5f;
        s.Place({0, 0, 0}, yaw);
        s.t.Frames(1);
    }
    // Positive means further round to the right than the cab. A camera that merely smoothed the
    // cab's heading would lag and give a negative number here.
    float ahead = std::remainder(s.chase.followedYaw() - yaw, 360.0f);
    EXPECT_GT(ahead, 5) << "ahead of the cab, into the turn";
    EXPECT_LE(ahead, s.chase.mostLead + 1e-3f);
    // The yaw no longer changes, so the lead has to fade away by itself.
    s.t.Seconds(3);
    EXPECT_NEAR(std::remainder(s.chase.followedYaw() - yaw, 360.0f), 0, 0.5f) << "straight behind again";
}

TEST(ChaseCamera, StandsStillWhileTheGameIsPausedAndSnapsOnRequest) {
    Chase s({0, 0, 0}, 0);
    s.t.Frames(1);
    Vector3 before = s.camera();
    s.t.engine.time().SetTimeScale(0);
    s.Place({0, 0, 40}, 0);
    // Frames still run at time scale 0. The truck is now 40 further on, so a camera that ignored
    // the pause would visibly move.
    s.t.Frames(30);
    ExpectNear(s.camera(), before, 1e-6f, "paused");

    s.t.engine.time().SetTimeScale(1);
    s.t.Frames(1);
    EXPECT_GT(s.camera().z, before.z + 0.1f) << "moves again once the game runs";
    s.chase.Snap();
    // The snap shows after the next frame: z = 40 - 16 = 24, with no gliding.
    s.t.Frames(1);
    ExpectNear(s.camera(), {0, 8, 24}, 1e-3f, "snapped");
}

TEST(ChaseCamera, NoSmoothingFollowsRigidly) {
    Chase s({0, 0, 0}, 0);
    s.chase.positionSmoothing = 0;
    s.chase.headingSmoothing = 0;
    // This frame uses up the direct placing of the first frame, so the next one tests zero
    // smoothing itself: one frame must cover the whole move, to x = 7 - 16 = -9.
    s.t.Frames(1);
    s.Place({7, 0, 7}, 90);
    s.t.Frames(1);
    ExpectNear(s.camera(), {-9, 8, 7}, 1e-3f, "rigid");
}

TEST(ChaseCamera, SceneFilesRefuseNegativeSmoothing) {
    TempDir dir;
    // The target refers to the camera's own object so that the reference resolves and the negative
    // smoothing is the one problem reported.
    std::string file =
        dir.Write("scene.json", R"({"objects": [{"id": "c", "name": "Main Camera", "components": [
        {"type": "ChaseCamera", "fields": {"target": {"ref": "c"}, "headingSmoothing": -1}}]}]})");
    std::vector<SceneProblem> problems = CheckSceneFile(file, dir.File("prefabs"));
    // An ASSERT, because the next check reads element 0 and must not run on an empty list.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(
        problems[0].ToString(),
        file + ": objects[0].components[0].fields.headingSmoothing: headingSmoothing must not be negative");
}

TEST(ChaseCamera, ABuildingBetweenTheTruckAndTheCameraPullsTheCameraIn) {
    // The sight line climbs from (0, 1.5, 0) to (0, 8, -16). At z = -10 it is about 5.6 high, so
    // it clears the wall, whose top is at 1, but meets a building 10 high.
    struct Case {
        const char* what;
        Vector3 building, size;
        bool pulls;
    };
    // The camera's place for a truck at the origin heading north is (0, 8, -16).
    const Case cases[] = {
        {"a building right behind the truck", {0, 5, -10}, {20, 10, 4}, true},
        {"the camera's place inside a building", {0, 5, -16}, {10, 20, 10}, true},
        {"a low wall under the sight line", {0, 0.5f, -10}, {20, 1, 1}, false},
        {"a building beside the road", {15, 5, -10}, {6, 10, 6}, false},
        {"a silo drawn without a collider behind the truck", {0, 5, -10}, {6, 10, 6}, true},
        {"a thin pole behind the truck", {0, 5, -10}, {0.4f, 10, 0.4f}, false},
    };
    for (const Case& c : cases) {
        // A new scene for each case, with the building added before the first frame, so no
        // smoothing from an earlier position blurs the measured distance.
        Chase f({0, 0, 0}, 0);
        GameObject& building = f.t.Make("Building");
        building.transform().SetLocalPosition(c.building);
        // The wording of the case decides how the object is built: "without a collider" or "pole"
        // makes it a drawn mesh, anything else a box collider. Keep these words when renaming a
        // case.
        bool prop = std::string(c.what).find("without a collider") != std::string::npos ||
                    std::string(c.what).find("pole") != std::string::npos;
        if (prop) {
            // With no collider on the object, the silo can pull the camera in only through its
            // mesh. The pole is built the same way and lies on the sight line, but is too thin to
            // count.
            MeshRenderer& mesh = building.AddComponent<MeshRenderer>();
            mesh.mesh = MeshKind::Cylinder;
            mesh.size = c.size;
        } else {
            building.AddComponent<BoxCollider>().size = c.size;
        }
        f.t.Frames(1);
        Vector3 cam = f.camera();
        Vector3 pivot{0, f.chase.lookHeight, 0};
        if (!c.pulls) {
            ExpectNear(cam, f.chase.PlaceFor({0, 0, 0}, 0), 1e-3f, c.what);
            continue;
        }
        EXPECT_LT(Vector3::Distance(cam, pivot), Vector3::Distance(f.chase.PlaceFor({0, 0, 0}, 0), pivot))
            << c.what;
        // The face toward the truck is the one with the larger z: for the first building, -10 + 4
        // / 2 = -8.
        float nearFace = c.building.z + c.size.z / 2;
        EXPECT_GT(cam.z, nearFace) << c.what << ": in front of the building, not in it";
        // The margin is measured along the sight line, which runs 16 back and 8 - 1.5 = 6.5 up,
        // about 17.27 long. Its share along z is therefore 16 / 17.27, about 0.93 of wallMargin.
        EXPECT_NEAR(cam.z, nearFace + f.chase.wallMargin * 16 / std::sqrt(16 * 16 + 6.5f * 6.5f), 0.05f)
            << c.what;

        // The truck drives on, away from the building: the camera trails out to its place again.
        f.Place({0, 0, 30}, 0);
        // The new place is at z = 30 - 16 = 14, with the buildings behind it, so nothing blocks
        // the view any more.
        f.t.Seconds(3);
        EXPECT_LT(f.Gap({0, 0, 30}, 0), 0.1f) << c.what;
    }
}

TEST(ChaseCamera, EachViewIsAParameterSetOfTheSameCameraAndASwitchGlidesToIt) {
    Chase s({0, 0, 0}, 0);
    s.t.Frames(1);
    ExpectNear(s.camera(), {0, 8, -16}, 1e-3f, "the chase view, from the fields");
    s.chase.SetView(static_cast<int>(ChaseCamera::View::TopDown));
    s.t.Frames(1);
    float first = s.camera().y;
    EXPECT_GT(first, 8.01f) << "on its way up";
    EXPECT_LT(first, s.chase.topView.height - 1) << "not there in one frame";
    s.t.Seconds(4);
    const ChaseView& top = s.chase.topView;
    ExpectNear(s.camera(), {0, top.height, -top.distance}, 0.05f, "high above, a little behind");
    // Above 0.9 means within about 26 degrees of straight down; the camera stands a little behind,
    // so it cannot be exactly 1.
    EXPECT_GT(Vector3::Dot(s.cameraObject.transform().forward(), Vector3{0, -1, 0}), 0.9f) << "looking down";
    s.chase.SetView(4); // wraps round: the close chase
    EXPECT_EQ(s.chase.view, 1);
    s.t.Seconds(4);
    // PlaceFor answers for the chosen view, so the height is also compared with closeView itself.
    ExpectNear(s.camera(), s.chase.PlaceFor({0, 0, 0}, 0), 0.05f, "in the close chase");
    EXPECT_NEAR(s.camera().y, s.chase.closeView.height, 0.05f);
}

TEST(ChaseCamera, SceneFilesSetTheViewsAndRefuseABadOne) {
    TempDir dir;
    std::string good =
        dir.Write("good.json", R"({"objects": [{"id": "c", "name": "Main Camera", "components": [
        {"type": "ChaseCamera", "fields": {"target": {"ref": "c"}, "view": 2, "topView": {"height": 50}}}]}]})");
    EXPECT_TRUE(CheckSceneFile(good, dir.File("prefabs")).empty());
    std::string bad = dir.Write("bad.json", R"({"objects": [{"id": "c", "name": "Main Camera", "components": [
        {"type": "ChaseCamera", "fields": {"target": {"ref": "c"}, "closeView": {"distnce": 9, "height": "low"},
                                           "topView": 40}}]}]})");
    std::vector<SceneProblem> problems = CheckSceneFile(bad, dir.File("prefabs"));
    // Path and message are joined without the file name, so one comparison covers the number,
    // order and wording of the problems.
    std::vector<std::string> said;
    for (const SceneProblem& p : problems)
        said.push_back(p.path + ": " + p.message);
    EXPECT_EQ(
        said,
        (std::vector<std::string>{
            "objects[0].components[0].fields.closeView: unknown key \"distnce\" in a camera view "
            "(distance, height, lookAhead, lookHeight)",
            "objects[0].components[0].fields.closeView.height: expected a number",
            "objects[0].components[0].fields.topView: expected a camera view {\"distance\", \"height\", "
            "\"lookAhead\", \"lookHeight\"}, found a number"}));

    TestEngine t;
    // The same file that passed the check is now built for real. The lambda captures by reference,
    // so the path and folder must outlive the load below.
    t.engine.scenes().AddCodeScene(0, "good", [&](Engine& e) {
        std::vector<SceneProblem> p;
        ASSERT_TRUE(BuildSceneFile(e, good, dir.path(), p));
    });
    t.engine.LoadSceneNow(0);
    Ref<ChaseCamera> chase = t.engine.Find("Main Camera")->GetComponent<ChaseCamera>();
    // The file gives topView a height alone; comparing the distance with a freshly made
    // ChaseCamera avoids repeating the default number here.
    EXPECT_EQ(chase->view, 2);
    EXPECT_FLOAT_EQ(chase->topView.height, 50);
    EXPECT_FLOAT_EQ(chase->topView.distance, ChaseCamera().topView.distance)
        << "a key left out keeps the default";
}

} // namespace
} // namespace tk
