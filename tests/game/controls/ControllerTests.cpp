/*
 * Drives the player component through input axes and the two map cameras through a moved target,
 * then checks the resulting transforms. The player turns and moves by scaled time, so a time scale
 * of zero holds it still. The cameras copy the target's x and z within one frame, and one of them
 * copies its heading too.
 */
#include <gtest/gtest.h>

#include "game/controls/FollowCharacter.h"
#include "game/controls/Player.h"
#include "game/controls/miniCameraScript.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

using test::TestEngine;

TEST(Player, TurnsSixtyDegreesAndMovesTenUnitsInOneSecond) {
    struct Case {
        float horizontal, vertical;
        Vector3 position;
        float heading;
    };
    // A left turn of 60 degrees reads as 300, because the angle is reported as 360 - 60. Half an
    // axis gives half the distance.
    for (const Case& c : {Case{1, 0, {0, 0, 0}, 60}, Case{0, 1, {0, 0, 10}, 0}, Case{-1, 0, {0, 0, 0}, 300},
                          Case{0, -0.5f, {0, 0, -5}, 0}}) {
        TestEngine t;
        GameObject& o = t.Make("Placeholder");
        o.AddComponent<Player>();
        t.engine.input().SetAxis("Horizontal", c.horizontal);
        t.engine.input().SetAxis("Vertical", c.vertical);
        t.Frames(60);
        EXPECT_NEAR(o.transform().position().x, c.position.x, 1e-3);
        EXPECT_NEAR(o.transform().position().z, c.position.z, 1e-3);
        EXPECT_NEAR(o.transform().eulerAngles().y, c.heading, 1e-2);
    }
}

TEST(Player, BothAxesDriveACircleAndTimeScaleZeroStopsIt) {
    TestEngine t;
    GameObject& o = t.Make("Placeholder");
    o.AddComponent<Player>();
    t.engine.input().SetAxis("Horizontal", 1);
    t.engine.input().SetAxis("Vertical", 1);
    // At 60 degrees and 10 units a second the circle's radius is about 9.5. The 90 frames that
    // follow make a quarter turn, which ends about 13.5 from the start, well over 5.
    t.Frames(360); // six seconds: one full turn
    EXPECT_NEAR(o.transform().position().magnitude(), 0, 0.3) << "back where it started";
    t.Frames(90);
    Vector3 at = o.transform().position();
    EXPECT_GT(at.magnitude(), 5);
    t.engine.time().SetTimeScale(0);
    t.Frames(30);
    EXPECT_EQ(o.transform().position(), at);
}

TEST(MiniMapFollowers, KeepTheirHeightAndOnlyOneTurnsWithTheTarget) {
    TestEngine t;
    GameObject& target = t.Make("Truck");
    GameObject& plain = t.Make("MiniCam");
    GameObject& turning = t.Make("FollowCam");
    plain.AddComponent<miniCameraScript>().MiniMapTarget = &target;
    turning.AddComponent<FollowCharacter>().MainTarget = &target;
    for (GameObject* cam : {&plain, &turning}) {
        cam->transform().SetLocalPosition({0, 40, 0});
        cam->transform().SetEulerAngles({90, 0, 0});
    }
    // The target's height of 7 differs from the cameras' 40, so a camera that copied y would fail.
    target.transform().SetLocalPosition({12, 7, -3});
    target.transform().SetEulerAngles({0, 45, 0});
    t.Frames(1);
    for (GameObject* cam : {&plain, &turning}) {
        EXPECT_NEAR(cam->transform().position().x, 12, 1e-4);
        EXPECT_NEAR(cam->transform().position().y, 40, 1e-4) << "its own height, not the target's";
        EXPECT_NEAR(cam->transform().position().z, -3, 1e-4);
    }
    EXPECT_NEAR(plain.transform().eulerAngles().y, 0, 1e-3);
    EXPECT_NEAR(turning.transform().eulerAngles().y, 45, 1e-2);
    EXPECT_NEAR(turning.transform().eulerAngles().x, 90, 1e-2) << "keeps its tilt";
}

} // namespace
} // namespace tk
