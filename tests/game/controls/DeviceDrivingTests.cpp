// The gamepad and the arrow keys as the truck's driving input: through the on-screen wheel in the
// wheel mode, as the buttons' steering in the buttons mode, the triggers and the hand brake into the
// input holder, and Start pausing only running play.

#include <gtest/gtest.h>

#include "game/controls/DeviceDriving.h"
#include "platform/core/Input.h"
#include "support/StationFixture.h"

namespace tk {
namespace {

using namespace test;

struct DeviceLevel {
    StationFixture f{{.kind = Kind::oilPickup, .truck = {0, 1, -60}}};
    Input& input = f.lf.t.engine.input();
    DeviceLevel() {
        f.truck().AddComponent<DeviceDriving>();
        f.input().UseKeyboardControl = true; // as the levels set it
        f.ui().CloseTutorial();
        f.Steps(2);
    }
    void Key(tk::Key k, bool down) {
        input.QueueKey(k, down);
        f.Steps(1);
    }
};

TEST(DeviceDriving, TheStickAndTheArrowsTurnTheWheelInTheWheelMode) {
    DeviceLevel d;
    ASSERT_TRUE(d.f.feeder().steer);
    d.input.SetAxis("Horizontal", 0.5f);
    d.f.Seconds(1);
    EXPECT_NEAR(d.f.wheel().value(), 0.5f, 1e-4);
    EXPECT_EQ(d.f.input().steer, 0) << "the buttons' value is not used in the wheel mode";
    d.input.SetAxis("Horizontal", 0);
    d.f.Seconds(1);
    EXPECT_EQ(d.f.wheel().value(), 0) << "centred, the wheel springs back";

    // Held, an arrow turns the wheel gradually: full lock after about a second, so it can be dosed.
    d.Key(Key::Left, true);
    d.f.Seconds(0.25);
    EXPECT_NEAR(d.f.wheel().value(), -0.25f, 0.06f);
    d.f.Seconds(0.25);
    EXPECT_NEAR(d.f.wheel().value(), -0.5f, 0.06f);
    d.f.Seconds(0.4);
    EXPECT_GT(d.f.wheel().value(), -1) << "not yet at full lock";
    d.f.Seconds(0.2);
    EXPECT_EQ(d.f.wheel().value(), -1);
    d.Key(Key::Left, false);
    d.f.Seconds(0.4);
    EXPECT_EQ(d.f.wheel().value(), 0) << "let go, it springs back";

    // A short tap turns it a little and no more.
    d.Key(Key::Right, true);
    d.f.Seconds(0.2);
    d.Key(Key::Right, false);
    EXPECT_NEAR(d.f.wheel().value(), 0.22f, 0.06f);
    d.f.Seconds(0.4);
    EXPECT_EQ(d.f.wheel().value(), 0);

    d.f.input().UseKeyboardControl = false;
    d.Key(Key::Right, true);
    d.f.Seconds(1);
    EXPECT_EQ(d.f.wheel().value(), 0) << "without keyboard control the arrows do nothing";
}

TEST(DeviceDriving, SAndDownBrakeAndFromAStandstillBackUp) {
    for (tk::Key key : {Key::S, Key::Down}) {
        DeviceLevel d;
        d.f.input().SetAccel(1);
        d.f.Seconds(2);
        d.f.input().SetAccel(0);
        float moving = d.f.truckBody().velocity().z;
        ASSERT_GT(moving, 5);
        d.Key(key, true);
        EXPECT_EQ(d.f.input().brake, 1);
        EXPECT_TRUE(d.f.input().sound) << "the brake sounds";
        d.f.Seconds(1);
        EXPECT_LT(d.f.truckBody().velocity().z, moving - 3) << "it brakes";
        d.f.Seconds(4);
        EXPECT_LT(d.f.truckBody().velocity().z, -1) << "stopped, it backs up";
        d.Key(key, false);
        EXPECT_EQ(d.f.input().brake, 0);
        EXPECT_FALSE(d.f.input().sound);
    }
}

TEST(DeviceDriving, InTheButtonsModeTheStickSetsTheHoldersSteering) {
    DeviceLevel d;
    d.f.ui().SwitchSteering();
    ASSERT_TRUE(d.f.feeder().button);
    d.input.SetAxis("Horizontal", -0.75f);
    d.f.Steps(2);
    EXPECT_EQ(d.f.input().steer, -0.75f);
    d.input.SetAxis("Horizontal", 0);
    d.f.Steps(2);
    EXPECT_EQ(d.f.input().steer, 0);
    d.Key(Key::Right, true);
    EXPECT_EQ(d.f.input().steer, 1) << "the holder's own keyboard rules still apply";
}

TEST(DeviceDriving, TriggersAndTheHandBrakeFeedTheHolderOnlyWhenTheyChange) {
    DeviceLevel d;
    d.input.SetAxis("Accelerate", 0.8f);
    d.input.SetAxis("Brake", 0.3f);
    d.input.SetAxis("HandBrake", 1);
    d.f.Steps(1);
    EXPECT_EQ(d.f.input().accel, 0.8f);
    EXPECT_EQ(d.f.input().brake, 0.3f);
    EXPECT_EQ(d.f.input().ebrake, 1);
    EXPECT_TRUE(d.f.input().sound) << "a pressed brake trigger sounds like the brake pedal";

    d.f.input().SetAccel(1); // the on-screen pedal, with the trigger held still
    d.f.Steps(2);
    EXPECT_EQ(d.f.input().accel, 1);

    d.input.SetAxis("Brake", 0);
    d.input.SetAxis("HandBrake", 0);
    d.f.Steps(1);
    EXPECT_EQ(d.f.input().brake, 0);
    EXPECT_EQ(d.f.input().ebrake, 0);
    EXPECT_FALSE(d.f.input().sound);
}

TEST(DeviceDriving, StartPausesRunningPlayOnly) {
    DeviceLevel d;
    ASSERT_EQ(d.f.timeScale(), 1);
    d.Key(Key::Pause, true);
    d.Key(Key::Pause, false);
    EXPECT_EQ(d.f.timeScale(), 0);
    EXPECT_TRUE(d.f.ui().PausePanel->GetComponent<UiTween>()->isOpen);
    d.Key(Key::Pause, true);
    d.Key(Key::Pause, false);
    EXPECT_TRUE(d.f.ui().PausePanel->GetComponent<UiTween>()->isOpen) << "a second press leaves it open";
    EXPECT_EQ(d.f.timeScale(), 0);
}

} // namespace
} // namespace tk
