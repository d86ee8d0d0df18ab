// The on-screen steering wheel: turned by a dragging finger, clamped, springing back when let go.

#include <gtest/gtest.h>

#include "platform/core/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SteeringWheel.h"
#include "platform/ui/UiSystem.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

using test::TestEngine;

// A 200 x 200 wheel whose centre is at (200, 200) on the reference screen.
struct WheelFixture {
    static constexpr Vector2 kCentre{200, 200};
    TestEngine t;
    // Members are initialised in declaration order: the engine, then the canvas, then the object
    // under it, then the wheel on that object. Moving one of these declarations up would make its
    // initialiser use a member that does not exist yet.
    GameObject& canvas = [this]() -> GameObject& {
        GameObject& c = t.Make("Canvas");
        c.AddComponent<Canvas>();
        return c;
    }();
    GameObject& object = [this]() -> GameObject& {
        GameObject& o = t.Make("steering", &canvas);
        auto& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
        rt.anchoredPosition = {100, 100};
        rt.sizeDelta = {200, 200};
        return o;
    }();
    SteeringWheel& wheel = object.AddComponent<SteeringWheel>();

    void Press(Vector2 p) {
        t.engine.input().SetHeld(0, p);
        t.engine.input().QueuePointer({true, "", p, 0});
        t.Frames(1);
    }
    // Moves the held pointer without queuing an event, so the wheel can only turn by following the
    // held position from one frame to the next.
    void Drag(Vector2 p) {
        t.engine.input().SetHeld(0, p);
        t.Frames(1);
    }
    void Release(Vector2 p) {
        t.engine.input().ReleaseHeld(0);
        t.engine.input().QueuePointer({false, "", p, 0});
        t.Frames(1);
    }
    float rotation() { return object.GetComponent<RectTransform>()->rotation; }
};

// Each point is 80 from the centre and y grows downwards, so going from kTop to kRight is a
// quarter turn clockwise, counted as +90.
constexpr Vector2 kTop{200, 120}, kRight{280, 200}, kBottom{200, 280}, kLeft{120, 200};

TEST(SteeringWheel, DraggingAroundTheCentreTurnsItAndItsImage) {
    struct Case {
        const char* name;
        std::vector<Vector2> path; // after the press at the top
        float angle;
    };
    // Turns add up step by step: right, bottom and left would come to 270, and the clamp holds
    // that at 180.
    const Case cases[] = {
        {"a quarter clockwise", {kRight}, 90},
        {"a quarter anticlockwise", {kLeft}, -90},
        {"half clockwise, past the bottom is clamped at 180", {kRight, kBottom, kLeft}, 180},
        {"there and back", {kRight, kTop}, 0},
        {"dragging across the centre's dead zone changes nothing", {{201, 201}}, 0},
    };
    for (const Case& c : cases) {
        WheelFixture f;
        f.Press(kTop);
        for (Vector2 p : c.path)
            f.Drag(p);
        EXPECT_NEAR(f.wheel.angle(), c.angle, 0.01) << c.name;
        EXPECT_NEAR(f.wheel.value(), c.angle / 180, 1e-4) << c.name;
        EXPECT_NEAR(f.rotation(), c.angle, 0.01) << c.name << ": the image turns with it";
    }
}

TEST(SteeringWheel, ValueIsTheAngleOverTheMaximumAndStaysWithinOne) {
    WheelFixture f;
    f.wheel.maxAngle = 90;
    f.Press(kTop);
    f.Drag(kRight);
    EXPECT_NEAR(f.wheel.value(), 1, 1e-4);
    f.Drag(kBottom);
    EXPECT_NEAR(f.wheel.value(), 1, 1e-4) << "clamped at the maximum";
    // The drag to the bottom would have made 180 but was cut to 90. The quarter turn back takes 90
    // off the clamped angle and leaves 0; an unclamped running total would leave 90 and a value of
    // 1.
    f.Drag(kRight);
    EXPECT_NEAR(f.wheel.value(), 0, 1e-4) << "turning back counts from the clamp";
}

TEST(SteeringWheel, SpringsBackToZeroInRealTimeOnceLetGo) {
    WheelFixture f;
    f.Press(kTop);
    f.Drag(kRight);
    f.Release(kRight);
    f.t.engine.time().SetTimeScale(0); // springs back while game time is stopped too
    float before = f.wheel.angle();
    EXPECT_GT(before, 0);
    f.t.Frames(3);
    EXPECT_LT(f.wheel.angle(), before);
    EXPECT_GT(f.wheel.angle(), 0) << "not in one jump";
    f.t.Seconds(1);
    // Compared exactly: the spring has to land on zero, not merely come close to it.
    EXPECT_EQ(f.wheel.angle(), 0);
    EXPECT_EQ(f.rotation(), 0);
}

TEST(SteeringWheel, HidingItLetsGoAndStraightensIt) {
    WheelFixture f;
    f.Press(kTop);
    f.Drag(kLeft);
    f.object.SetActive(false);
    EXPECT_EQ(f.wheel.value(), 0);
    f.object.SetActive(true);
    // Pointer 0 was never released, so this move from left to top would add a quarter turn if the
    // wheel still followed it.
    f.Drag(kTop);
    EXPECT_EQ(f.wheel.value(), 0) << "the old finger no longer turns it";
}

} // namespace
} // namespace tk
