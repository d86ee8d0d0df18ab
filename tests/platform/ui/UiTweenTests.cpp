/*
 * Checks how a panel tween opens and closes its object. Toggle flips the open flag at once, then
 * frames move the progress between 0 and 1 in real time, and the visual offset, scale and alpha
 * are worked out from that progress. The object is shown at the start of opening and hidden at the
 * end of closing, so the frame counts here are exact.
 */
#include <gtest/gtest.h>

#include "platform/ui/UiTween.h"
#include "support/TestEngine.h"
#include "support/TraceCapture.h"

namespace tk {
namespace {

using test::TestEngine;

struct TweenFixture {
    TestEngine t;
    GameObject& panel = t.Make("Panel");
    UiTween& tween = panel.AddComponent<UiTween>();
    TweenFixture() {
        // Starts hidden, so Toggle has to work on an inactive object. Half a second is 30 frames.
        panel.SetActive(false);
        tween.duration = 0.5f;
    }
};

TEST(UiTween, OpensAndClosesInRealTimeWhileGameTimeIsStopped) {
    TweenFixture f;
    f.t.engine.time().SetTimeScale(0);
    f.tween.Toggle();
    EXPECT_TRUE(f.tween.isOpen);
    EXPECT_TRUE(f.panel.activeSelf()) << "opening shows the object at once";
    // Toggle only starts the animation; progress does not move until a frame runs.
    EXPECT_FLOAT_EQ(f.tween.progress(), 0);
    f.t.Frames(15); // 0.25 s
    EXPECT_NEAR(f.tween.progress(), 0.5f, 0.01f);
    f.t.Frames(15);
    EXPECT_FLOAT_EQ(f.tween.progress(), 1);
    EXPECT_FALSE(f.tween.animating());

    f.tween.Toggle();
    EXPECT_FALSE(f.tween.isOpen);
    f.t.Frames(29);
    EXPECT_TRUE(f.panel.activeSelf()) << "the object stays shown while it animates out";
    f.t.Frames(1);
    EXPECT_FALSE(f.panel.activeSelf()) << "closing hides the object at the end";
    EXPECT_FLOAT_EQ(f.tween.progress(), 0);
}

TEST(UiTween, ToggleDuringAnAnimationTurnsItAround) {
    TweenFixture f;
    f.tween.Toggle();
    f.t.Frames(12); // 0.2 s of 0.5 s: progress 0.4
    f.tween.Toggle();
    // Closing from 0.4 takes 0.4 * 0.5 s = 0.2 s, which is 12 frames. The panel is still there
    // after 11 and gone after the twelfth.
    f.t.Frames(11);
    EXPECT_TRUE(f.panel.activeSelf());
    f.t.Frames(1);
    EXPECT_FALSE(f.panel.activeSelf()) << "it closes from where it was, in 0.2 s";
}

TEST(UiTween, DisabledOrZeroLengthTweensJumpToTheEnd) {
    for (bool disabled : {true, false}) {
        TweenFixture f;
        if (disabled)
            f.tween.SetEnabled(false);
        else
            f.tween.duration = 0;
        // No frame runs in this loop, so Toggle itself has to reach the end state.
        f.tween.Toggle();
        EXPECT_TRUE(f.panel.activeSelf());
        EXPECT_FLOAT_EQ(f.tween.progress(), 1) << "disabled " << disabled;
        f.tween.Toggle();
        EXPECT_FALSE(f.panel.activeSelf()) << "disabled " << disabled;
        EXPECT_FLOAT_EQ(f.tween.progress(), 0);
        EXPECT_FLOAT_EQ(f.tween.Duration(), disabled ? 0.5f : 0.0f) << "it still reports its duration";
    }
}

TEST(UiTween, APanelThatStartsOpenClosesOnTheFirstToggle) {
    TestEngine t;
    GameObject& panel = t.Make("Open");
    UiTween& tween = panel.AddComponent<UiTween>();
    // The flag is set directly instead of through Toggle, as for a panel that is already showing
    // when its scene begins.
    tween.isOpen = true;
    tween.duration = 0.1f;
    tween.Toggle();
    t.Frames(6);
    EXPECT_FALSE(panel.activeSelf());
}

TEST(UiTween, VisualFollowsTheKind) {
    struct Case {
        TweenKind kind;
        Vector2 offset;
        float scale, alpha;
    };
    // Halfway through, smoothstep is exactly 0.5.
    const Case cases[] = {
        {TweenKind::Slide, {0, 288}, 1, 1},
        {TweenKind::Scale, {0, 0}, 0.5f, 1},
        {TweenKind::Fade, {0, 0}, 1, 0.5f},
    };
    for (const Case& c : cases) {
        TweenFixture f;
        f.tween.kind = c.kind;
        f.tween.Toggle();
        f.t.Frames(15);
        TweenVisual v = f.tween.Visual();
        EXPECT_NEAR(v.offset.y, c.offset.y, 0.5f);
        EXPECT_NEAR(v.scale, c.scale, 0.01f);
        EXPECT_NEAR(v.alpha, c.alpha, 0.01f);
    }
}

TEST(UiTween, EveryToggleIsTraced) {
    TweenFixture f;
    test::TraceCapture trace(f.t.engine);
    f.tween.Toggle();
    // The second toggle comes before any frame has run, and still gets an event of its own.
    f.tween.Toggle();
    auto events = trace.Of("tween");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(test::FieldStr(events[0], "object"), "Panel");
    EXPECT_TRUE(test::FieldBool(events[0], "open"));
    EXPECT_FALSE(test::FieldBool(events[1], "open"));
}

} // namespace
} // namespace tk
