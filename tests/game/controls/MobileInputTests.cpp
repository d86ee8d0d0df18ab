// The driving input: the holder's setters, keyboard and brake sound, the orientation it asks for,
// and the feeder's steering modes and tilt formula as the truck's vehicle receives them; the HUD's
// steering-mode button.

#include <gtest/gtest.h>

#include "platform/core/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiSystem.h"
#include "support/StationFixture.h"

namespace tk {
namespace {

using namespace test;

// A level with the truck, its input and no station near it.
StationOptions Level() {
    return {.kind = Kind::oilPickup, .truck = {0, 1, -60}};
}

TEST(MobileInput, SettersClampTheirValues) {
    StationFixture f(Level());
    MobileInput& in = f.input();
    // Pairs each setter with the field it should write, so one loop can test them all.
    struct Case {
        void (MobileInput::*set)(float);
        float MobileInput::*value;
        float given, stored;
    };
    // Steering is held to -1 to 1, so -3 becomes -1. Brake and hand brake are held to 0 to 1, so
    // -0.2 becomes 0 and 2 becomes 1. Values inside the range are stored unchanged.
    const Case cases[] = {
        {&MobileInput::SetAccel, &MobileInput::accel, 1.7f, 1},
        {&MobileInput::SetAccel, &MobileInput::accel, 0.4f, 0.4f},
        {&MobileInput::SetSteer, &MobileInput::steer, -3, -1},
        {&MobileInput::SetSteer, &MobileInput::steer, 0.5f, 0.5f},
        {&MobileInput::SetBrake, &MobileInput::brake, -0.2f, 0},
        {&MobileInput::SetBrake, &MobileInput::brake, 2, 1},
        {&MobileInput::SetEbrake, &MobileInput::ebrake, 1.5f, 1},
        {&MobileInput::SetEbrake, &MobileInput::ebrake, -1, 0},
    };
    for (const Case& c : cases) {
        (in.*c.set)(c.given);
        EXPECT_EQ(in.*c.value, c.stored) << c.given;
    }
}

TEST(MobileInput, ResetClearsTheDrivingValuesButNotBoostOrTheBrakeSound) {
    StationFixture f(Level());
    MobileInput& in = f.input();
    // Everything is set away from its resting value first; otherwise a Reset that did nothing, or
    // one that cleared too much, would pass.
    in.SetAccel(1);
    in.SetBrake(0.5f);
    in.SetSteer(-0.5f);
    in.SetEbrake(1);
    in.SetBoost(true);
    in.BrakeButton(true);
    in.Reset();
    EXPECT_EQ(in.accel, 0);
    EXPECT_EQ(in.brake, 0);
    EXPECT_EQ(in.steer, 0);
    EXPECT_EQ(in.ebrake, 0);
    EXPECT_TRUE(in.boost);
    EXPECT_TRUE(in.sound);
}

TEST(MobileInput, TheKeyboardRulesForLeftRightAndW) {
    // One physics step: the key changes queued before it and the values expected after it. An
    // empty key list leaves the keys as they were, so it tests a key being held.
    struct Step {
        std::vector<std::pair<Key, bool>> keys; // queued before the frame
        float steer, accel;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // With both arrows down, the step of Right's press gives 1 and the following step gives -1.
    // The rows with an empty second step are there to catch this difference between pressing and
    // holding.
    const Case cases[] = {
        {"Left held steers left, its release straightens",
         {{{{Key::Left, true}}, -1, 0}, {{}, -1, 0}, {{{Key::Left, false}}, 0, 0}}},
        {"Right steers right from its press on",
         {{{{Key::Right, true}}, 1, 0}, {{}, 1, 0}, {{{Key::Right, false}}, 0, 0}}},
        {"holding both ends at -1 after the first frame",
         {{{{Key::Left, true}, {Key::Right, true}}, 1, 0}, {{}, -1, 0}}},
        {"a held Left wins over a later Right press... for one frame only",
         {{{{Key::Left, true}}, -1, 0}, {{{Key::Right, true}}, 1, 0}, {{}, -1, 0}}},
        {"W accelerates until released", {{{{Key::W, true}}, 0, 1}, {{}, 0, 1}, {{{Key::W, false}}, 0, 0}}},
    };
    for (const Case& c : cases) {
        // A new level for each case, so no key stays down from the one before; the steps within a
        // case share it on purpose.
        StationFixture f(Level());
        // The keys act only with this flag on, as the next test shows by leaving it alone.
        f.input().UseKeyboardControl = true;
        for (const Step& s : c.steps) {
            for (auto [key, down] : s.keys)
                f.lf.t.engine.input().QueueKey(key, down);
            // Queued keys take effect when the step runs, so the values are read after it.
            f.Steps(1);
            EXPECT_EQ(f.input().steer, s.steer) << c.name;
            EXPECT_EQ(f.input().accel, s.accel) << c.name;
        }
    }
}

TEST(MobileInput, WithoutKeyboardControlTheKeysDoNothingButTheBrakeSoundWorks) {
    StationFixture f(Level());
    for (Key k : {Key::Left, Key::Right, Key::W})
        f.lf.t.engine.input().QueueKey(k, true);
    f.Steps(1);
    EXPECT_EQ(f.input().steer, 0);
    EXPECT_EQ(f.input().accel, 0);

    AudioSource& source = *f.Obj("MobileInput")->GetComponent<AudioSource>();
    f.input().BrakeButton(true);
    // Pressing only notes that the brake is held; the sound starts with the next frame. Letting go
    // is different and stops the sound inside the call.
    EXPECT_FALSE(source.isPlaying());
    f.Steps(1);
    EXPECT_TRUE(source.isPlaying()) << "within a frame";
    EXPECT_EQ(f.Count("sound", "clip", "brake_squeal"), 1);
    f.Seconds(2);
    // One first start and at least two restarts within the two seconds.
    EXPECT_GE(f.Count("sound", "clip", "brake_squeal"), 3) << "restarted each time it ends while held";
    f.input().BrakeButton(false);
    EXPECT_FALSE(source.isPlaying()) << "stopped at once";
    // Counted after the release, so a single restart in the next two seconds would show.
    int sounds = f.Count("sound", "clip", "brake_squeal");
    f.Seconds(2);
    EXPECT_EQ(f.Count("sound", "clip", "brake_squeal"), sounds);
}

TEST(MobileInput, StartAsksForItsOrientationAndTheRotationsItAllows) {
    using O = ScreenOrientation;
    struct Case {
        O orientation;
        bool portrait, upsideDown, left, right;
    };
    // The landscape rows are not mirror images: LandscapeLeft allows both landscape rotations,
    // LandscapeRight only its own. Unspecified allows none and AutoRotation all four.
    const Case cases[] = {
        {O::Unspecified, false, false, false, false},       {O::Portrait, true, false, false, false},
        {O::PortraitUpsideDown, false, true, false, false}, {O::LandscapeLeft, false, false, true, true},
        {O::LandscapeRight, false, false, false, true},     {O::AutoRotation, true, true, true, true},
    };
    for (const Case& c : cases) {
        TestEngine t;
        GameObject& o = t.Make("MobileInput");
        // Kept inactive while it is put together, so the component starts with its audio source
        // present and screenRot already set to the case's value.
        o.SetActive(false);
        o.AddComponent<AudioSource>();
        o.AddComponent<MobileInput>().screenRot = c.orientation;
        o.SetActive(true);
        t.Frames(1);
        Screen& screen = t.engine.service<Screen>();
        EXPECT_EQ(screen.orientation, c.orientation);
        EXPECT_EQ(screen.autorotateToPortrait, c.portrait) << static_cast<int>(c.orientation);
        EXPECT_EQ(screen.autorotateToPortraitUpsideDown, c.upsideDown) << static_cast<int>(c.orientation);
        EXPECT_EQ(screen.autorotateToLandscapeLeft, c.left) << static_cast<int>(c.orientation);
        EXPECT_EQ(screen.autorotateToLandscapeRight, c.right) << static_cast<int>(c.orientation);
    }
}

TEST(MobileInputGet, PassesTheHolderToTheVehicleEveryPhysicsStep) {
    StationFixture f(Level());
    f.input().SetAccel(0.8f);
    f.input().SetBrake(0.3f);
    f.input().SetEbrake(0.6f);
    f.input().SetBoost(true);
    // The reading stays in place for the second step below, where only flipFactor differs.
    f.lf.t.engine.input().SetAcceleration({0.25f, 0, -0.5f});
    f.Steps(1);
    VehiclePhysics& v = f.vehicle();
    EXPECT_FLOAT_EQ(v.accelerator(), 0.8f);
    EXPECT_FLOAT_EQ(v.brake(), 0.3f);
    EXPECT_FLOAT_EQ(v.handBrake(), 0.6f);
    EXPECT_TRUE(v.boost);
    EXPECT_FLOAT_EQ(v.yaw(), 0.25f) << "x of the device, in every mode";
    EXPECT_FLOAT_EQ(v.pitch(), 0.5f) << "minus z of the device";
    // The factor scales both angles: 0.25 x 2 = 0.5 for yaw and 0.5 x 2 = 1 for pitch.
    f.feeder().flipFactor = 2;
    f.Steps(1);
    EXPECT_FLOAT_EQ(v.yaw(), 0.5f);
    EXPECT_FLOAT_EQ(v.pitch(), 1.0f);
}

TEST(MobileInputGet, WithoutAHolderInTheSceneTheVehicleGetsNoInput) {
    TestEngine t;
    GameObject& truck = t.Make("OilTruck");
    truck.AddComponent<Rigidbody>();
    VehiclePhysics& vehicle = truck.AddComponent<VehiclePhysics>();
    truck.AddComponent<MobileInputGet>();
    // Values other than 0, so that a feeder writing zeros for the missing holder would be noticed.
    // The yaw stays 0 although the device reads 0.5.
    vehicle.SetAccelerator(0.3f);
    vehicle.SetSteering(-0.4f);
    t.engine.input().SetAcceleration({0.5f, 0, 0.5f});
    t.Frames(10);
    EXPECT_FLOAT_EQ(vehicle.accelerator(), 0.3f);
    EXPECT_FLOAT_EQ(vehicle.steering(), -0.4f);
    EXPECT_EQ(vehicle.yaw(), 0);
    // A scene with no holder is an allowed state and must not log an error.
    EXPECT_EQ(t.log.Count(LogLevel::Error), 0);
}

TEST(MobileInputGet, EachSteeringModeReadsOnlyItsOwnSource) {
    struct Case {
        const char* name;
        bool steer, button, tilt;
        // The three sources hold different values, so the steering that arrives tells which one
        // was read. The 0.7 set beforehand appears only if the feeder writes nothing.
        float expected; // wheel at 0.25, buttons at -0.5, device still at x 0.1
    };
    const Case cases[] = {
        {"wheel", true, false, false, 0.25f},
        {"buttons", false, true, false, -0.5f},
        {"tilt", false, false, true, 0.1f},
        {"wheel first when several are set", true, true, true, 0.25f},
        {"buttons before tilt", false, true, true, -0.5f},
        {"none: the vehicle keeps its last steering", false, false, false, 0.7f},
    };
    for (const Case& c : cases) {
        StationFixture f(Level());
        f.lf.t.engine.input().SetAcceleration({0.1f, 0, 0});
        f.Steps(1); // the tilt's change settles
        f.vehicle().SetSteering(0.7f);
        MobileInputGet& feeder = f.feeder();
        feeder.steer = c.steer;
        feeder.button = c.button;
        feeder.tilt = c.tilt;
        f.input().SetSteer(-0.5f);
        // The wheel a quarter of the way clockwise: a finger dragged from its top to 45 degrees.
        SteeringWheel& wheel = f.wheel();
        // With 180 degrees as full lock, the 45 degree drag gives 45 / 180 = 0.25.
        wheel.maxAngle = 180;
        UiSystem& ui = f.lf.t.engine.service<UiSystem>();
        Vector2 centre = ui.ScreenRect(wheel.gameObject()).center();
        // Screen y grows downward here, so the top of the wheel is centre.y - 40. Going 40 right
        // from there makes a 45 degree angle at the centre.
        Vector2 top{centre.x, centre.y - 40}, turned{centre.x + 40, centre.y - 40};
        // The finger is put at the top before the wheel is told of the press, so the drag is
        // measured from there.
        f.lf.t.engine.input().SetHeld(0, top);
        wheel.OnPointerDown(top);
        f.lf.t.engine.input().SetHeld(0, turned);
        f.Steps(2);
        // Checked in every row, so the rows that expect another source really do ignore a turned
        // wheel.
        ASSERT_NEAR(wheel.value(), 0.25f, 1e-4);
        EXPECT_NEAR(f.vehicle().steering(), c.expected, 1e-5) << c.name;
    }
}

TEST(MobileInputGet, TiltSteersByTheReadingPlusTenTimesItsChange) {
    StationFixture f(Level());
    MobileInputGet& feeder = f.feeder();
    feeder.steer = false;
    feeder.tilt = true;
    Input& device = f.lf.t.engine.input();
    struct Step {
        float x, steering;
    };
    // The first step sees the whole reading as its change; the vehicle clamps what it is given.
    const Step steps[] = {{0.05f, 0.55f}, {0.05f, 0.05f}, {0.2f, 1},
                          {0.2f, 0.2f},   {0.25f, 0.75f}, {0.25f, 0.25f}};
    device.SetAcceleration({0.05f, 0, 0});
    // The device already reads 0.05 here. If the feeder took that as its previous reading, the
    // first step would give 0.05 and not 0.55.
    f.lf.t.engine.Tick(0.0); // no physics step yet: the feeder starts from a zero reading
    for (const Step& s : steps) {
        device.SetAcceleration({s.x, 0, 0});
        f.Steps(1);
        EXPECT_NEAR(f.vehicle().steering(), s.steering, 1e-5) << s.x;
    }
    feeder.steerFactor = 2;
    device.SetAcceleration({-0.3f, 0, 0});
    f.Steps(1);
    // The previous reading was 0.25, so the change is -0.55 and the raw result is 2 x -5.8 =
    // -11.6.
    EXPECT_NEAR(f.vehicle().steering(), -1, 1e-5) << "2 x (-0.3 + 10 x -0.55), clamped by the vehicle";
}

TEST(UIControllerSteering, TheModeButtonCyclesWheelButtonsTiltAndBack) {
    StationFixture f(Level());
    MobileInputGet& feeder = f.feeder();
    struct Mode {
        bool steer, button, tilt;
        bool wheelShown, buttonsShown, tiltShown;
    };
    // The rows build on each other: each press starts from the mode the last one left, and the
    // third returns to the wheel. Exactly one set of controls is shown in each mode.
    const Mode after[] = {{false, true, false, false, true, false},
                          {false, false, true, false, false, true},
                          {true, false, false, true, false, false}};
    for (const Mode& m : after) {
        f.ui().SwitchSteering();
        EXPECT_EQ(feeder.steer, m.steer);
        EXPECT_EQ(feeder.button, m.button);
        EXPECT_EQ(feeder.tilt, m.tilt);
        EXPECT_EQ(f.Shown("steering"), m.wheelShown);
        EXPECT_EQ(f.Shown("LeftRightCarControllers"), m.buttonsShown);
        EXPECT_EQ(f.Shown("tilt"), m.tiltShown);
    }
    EXPECT_TRUE(f.trace.OfKind("sound").empty()) << "no button sound";

    // The loop ended in the wheel mode, so clearing this flag leaves no mode set. The button then
    // finds nothing to move on from, and the wheel stays on screen.
    feeder.steer = false;
    f.ui().SwitchSteering();
    EXPECT_FALSE(feeder.steer || feeder.button || feeder.tilt) << "all false: nothing changes";
    EXPECT_TRUE(f.Shown("steering"));
}

} // namespace
} // namespace tk
