/*
 * Checks how the interface handles presses, finds the element under a point, lays out, scales,
 * animates and lists what to draw, mostly by running a test engine frame by frame. In the pointer
 * tests an event is queued on the engine's input and a frame is run to have it handled; the
 * buttons then run their bindings, which append to a probe component's log that the test compares.
 * The layout tests ask the UI system for rectangles and draw items directly, after setting the
 * screen's density or advancing a tween. The last test computes rectangles without an engine.
 */
#include <gtest/gtest.h>

#include "platform/core/Reflect.h"
#include "platform/scene_io/SceneFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/HoldButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/PressButton.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTween.h"
#include "support/ProjectScenes.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"
#include "support/TraceCapture.h"
#include "support/UiElements.h"

namespace tk {

// What the test buttons call.
class UiTestProbe : public Component {
public:
    std::vector<std::string> calls;
    void Click() { calls.push_back("click"); }
    void Hold(bool down) { calls.push_back(down ? "hold:true" : "hold:false"); }
    // std::to_string writes six decimals, so a value of 1 is logged as "pedal:1.000000"; the
    // expected strings have to spell that out.
    void Pedal(float value) { calls.push_back("pedal:" + std::to_string(value)); }
};

// These strings are what a Binding's op, or an "op" in a scene file, is matched against. Renaming
// one here means renaming it in Call's callers and in the scene text below.
TK_COMPONENT(UiTestProbe) {
    r.op("Click", &UiTestProbe::Click);
    r.op("Hold", &UiTestProbe::Hold);
    r.op("Pedal", &UiTestProbe::Pedal);
}

namespace {

using test::TestEngine;

// Member order matters: the probe and the canvas are made through the engine t, so t has to be
// declared, and therefore constructed, before them.
struct UiFixture {
    TestEngine t;
    GameObject& probeObject = t.Make("Probe");
    UiTestProbe& probe = probeObject.AddComponent<UiTestProbe>();
    GameObject& canvas = MakeCanvas("Canvas", 0);

    GameObject& MakeCanvas(const std::string& name, int order) {
        GameObject& c = t.Make(name);
        c.AddComponent<Canvas>().sortingOrder = order;
        return c;
    }
    /// An element whose rectangle is (x, y, w, h) inside its parent's.
    GameObject& Element(const std::string& name, Rect r, GameObject* parent = nullptr) {
        return test::MakeElement(t, name, r, parent ? *parent : canvas);
    }
    // Leaves the argument unset. Tests that care about it set arg on the returned copy before
    // adding it to a button.
    Binding Call(const char* op) {
        Binding b;
        b.target = &probeObject;
        b.component = "UiTestProbe";
        b.op = op;
        return b;
    }
    Button& MakeButton(const std::string& name, Rect r, GameObject* parent = nullptr) {
        Button& b = Element(name, r, parent).AddComponent<Button>();
        b.onClick.calls.push_back(Call("Click"));
        return b;
    }
    // Addresses an element by name and leaves the position at zero, so where the element lies
    // plays no part. The frame is what gets the queued event handled.
    void Pointer(bool down, const std::string& target) {
        t.engine.input().QueuePointer({down, target, {}, 0});
        t.Frames(1);
    }
    // An empty target name makes the position decide which element is meant.
    void PointerAt(bool down, Vector2 p) {
        t.engine.input().QueuePointer({down, "", p, 0});
        t.Frames(1);
    }
};

TEST(UiSystem, ANamedTapClicksOnTheReleaseOverTheSameButton) {
    UiFixture f;
    Button& play = f.MakeButton("Play", {100, 100, 200, 80});
    f.Pointer(true, "Play");
    EXPECT_TRUE(f.probe.calls.empty()) << "a press alone does not click";
    EXPECT_TRUE(play.pressed());
    f.Pointer(false, "Play");
    EXPECT_EQ(f.probe.calls, std::vector<std::string>{"click"});
    EXPECT_FALSE(play.pressed());
}

TEST(UiSystem, AReleaseAwayFromTheButtonDoesNotClick) {
    struct Case {
        const char* name;
        PointerEvent release;
    };
    const Case cases[] = {
        {"named other object", {false, "Other", {}, 0}},
        {"position outside", {false, "", {900, 500}, 0}},
    };
    for (const Case& c : cases) {
        UiFixture f;
        f.MakeButton("Play", {100, 100, 200, 80});
        f.MakeButton("Other", {600, 100, 100, 80});
        f.PointerAt(true, {150, 120});
        f.t.engine.input().QueuePointer(c.release);
        f.t.Frames(1);
        EXPECT_TRUE(f.probe.calls.empty()) << c.name;
    }
}

TEST(UiSystem, APressAtAPositionGoesToTheTopmostInteractableElement) {
    UiFixture f;
    GameObject& high = f.MakeCanvas("HighCanvas", 5); // made after "Canvas" but drawn over it
    // All three buttons cover (10, 10), so only canvas order, hierarchy order and interactability
    // can decide between them. Had Low won, the log would read "click".
    f.MakeButton("Low", {0, 0, 400, 400});
    Button& top = f.MakeButton("Top", {0, 0, 400, 400}, &high);
    top.onClick.calls[0] = f.Call("Hold"); // tells the two apart: Hold(no arg) logs hold:false
    Button& over = f.MakeButton("OverTopButDisabled", {0, 0, 400, 400}, &high);
    over.SetInteractable(false);

    EXPECT_EQ(f.t.engine.service<UiSystem>().ElementAt({10, 10}), &top)
        << "higher canvas first, then later in the hierarchy, skipping the element that is not interactable";
    f.PointerAt(true, {10, 10});
    f.PointerAt(false, {10, 10});
    EXPECT_EQ(f.probe.calls, std::vector<std::string>{"hold:false"});
    EXPECT_EQ(f.t.engine.service<UiSystem>().ElementAt({500, 500}), nullptr);
}

TEST(UiSystem, NamedPressesOnMissingOrDisabledElementsAreRefusedWithALogLine) {
    UiFixture f;
    Button& off = f.MakeButton("Locked", {0, 0, 10, 10});
    off.SetInteractable(false);
    GameObject& hidden = f.MakeButton("Hidden", {0, 0, 10, 10}).gameObject();
    hidden.SetActive(false);

    f.Pointer(true, "Locked");
    f.Pointer(false, "Locked");
    f.Pointer(true, "Hidden");
    f.Pointer(true, "Nowhere");
    EXPECT_TRUE(f.probe.calls.empty());
    EXPECT_TRUE(f.t.log.Contains("pointer press on 'Locked' ignored: it is not interactable"));
    EXPECT_TRUE(f.t.log.Contains("pointer press on 'Hidden': no active interface element with that name"));
    EXPECT_TRUE(f.t.log.Contains("pointer press on 'Nowhere': no active interface element with that name"));
    // The two names that match no active element are warnings. The refusal of 'Locked' is logged
    // too, but not at that level, and its release adds no warning either.
    EXPECT_EQ(f.t.log.Count(LogLevel::Warning), 2);
}

// Being pressed is not enough: whether the button is interactable counts again at the release, so
// a button disabled in between stays silent.
TEST(UiSystem, AButtonThatLosesInteractableBeforeTheReleaseDoesNotClick) {
    UiFixture f;
    Button& b = f.MakeButton("Play", {0, 0, 10, 10});
    f.Pointer(true, "Play");
    b.SetInteractable(false);
    f.Pointer(false, "Play");
    EXPECT_TRUE(f.probe.calls.empty());
}

// Unlike a Button, a HoldButton runs its release calls wherever the pointer is lifted. Otherwise
// an action held down would stay on after the finger slid off.
TEST(UiSystem, HoldButtonsPassTrueOnPressAndFalseOnReleaseWherever) {
    UiFixture f;
    HoldButton& hold = f.Element("Deliver", {0, 0, 100, 100}).AddComponent<HoldButton>();
    Binding press = f.Call("Hold");
    press.arg = false; // the button's own argument wins
    hold.onPress.calls.push_back(press);
    hold.onRelease.calls.push_back(f.Call("Hold"));

    f.Pointer(true, "Deliver");
    EXPECT_EQ(f.probe.calls, std::vector<std::string>{"hold:true"});
    f.PointerAt(false, {800, 500}); // lifted far away
    EXPECT_EQ(f.probe.calls, (std::vector<std::string>{"hold:true", "hold:false"}));
}

TEST(UiSystem, PressButtonsPassTheirOwnArgumentsOnPressAndRelease) {
    UiFixture f;
    PressButton& pedal = f.Element("Accelerate", {0, 0, 100, 100}).AddComponent<PressButton>();
    Binding down = f.Call("Pedal"), up = f.Call("Pedal"), hold = f.Call("Hold");
    down.arg = 1.0f;
    up.arg = 0.0f;
    hold.arg = true;
    // Bindings run in list order, each with its own argument, so the pedal call is logged before
    // the hold call. A PressButton passes these arguments on as they are, where a HoldButton
    // replaces them.
    pedal.onDown.calls = {down, hold};
    pedal.onUp.calls = {up};

    f.Pointer(true, "Accelerate");
    EXPECT_EQ(f.probe.calls, (std::vector<std::string>{"pedal:1.000000", "hold:true"}));
    f.PointerAt(false, {800, 500}); // lifted far away
    EXPECT_EQ(f.probe.calls, (std::vector<std::string>{"pedal:1.000000", "hold:true", "pedal:0.000000"}));
}

// Only onRelease has a binding, so any entry in the log would be a release. Hiding the element
// clears its pressed state without running that binding, and the later release finds nothing to
// finish.
TEST(UiSystem, AnElementHiddenWhileHeldGetsNoRelease) {
    UiFixture f;
    HoldButton& hold = f.Element("Deliver", {0, 0, 100, 100}).AddComponent<HoldButton>();
    hold.onRelease.calls.push_back(f.Call("Hold"));
    f.Pointer(true, "Deliver");
    hold.gameObject().SetActive(false);
    f.Pointer(false, "Deliver");
    EXPECT_TRUE(f.probe.calls.empty());
    EXPECT_FALSE(hold.pressed());
}

TEST(UiSystem, AFilterTakesEventsForAsLongAsItLives) {
    UiFixture f;
    f.MakeButton("Play", {0, 0, 10, 10});
    // Returning true takes the event, so no button sees it. The test holds the filter's shared
    // pointer, and resetting it is enough to end the filtering: the UI system must not keep the
    // filter alive itself.
    auto filter = std::make_shared<UiSystem::PointerFilter>([](const PointerEvent&) { return true; });
    f.t.engine.service<UiSystem>().AddPointerFilter(filter);
    f.Pointer(true, "Play");
    f.Pointer(false, "Play");
    EXPECT_TRUE(f.probe.calls.empty());
    filter.reset();
    f.Pointer(true, "Play");
    f.Pointer(false, "Play");
    EXPECT_EQ(f.probe.calls.size(), 1u);
}

TEST(UiSystem, InteractableChangesAreTracedButNotWhileASceneIsBuilt) {
    UiFixture f;
    test::TraceCapture trace(f.t.engine);
    Button& b = f.MakeButton("Level2", {0, 0, 10, 10});
    b.SetInteractable(false);
    // Repeats the value already set, so it is not a change and leaves no trace. That is why three
    // calls give two events, false and then true, and Level3, disabled while its scene is built,
    // adds none.
    b.SetInteractable(false);
    b.SetInteractable(true);
    f.t.engine.scenes().AddCodeScene(3, "built", [](Engine& e) {
        e.CreateGameObject("Level3").AddComponent<Button>().SetInteractable(false);
    });
    f.t.engine.LoadSceneNow(3);
    auto events = trace.Of("interactable");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(test::FieldStr(events[0], "object"), "Level2");
    EXPECT_FALSE(test::FieldBool(events[0], "value"));
    EXPECT_TRUE(test::FieldBool(events[1], "value"));
}

TEST(UiSystem, ScenesSetButtonsInteractableAndTheirClicks) {
    test::TempDir dir;
    // "parent" and a binding's "object" refer to an object's id, not its name: the bindings point
    // at "probe" while the object is called "Probe". The pointer events further down use the
    // names, such as "Level1".
    std::string file = dir.Write("menu.json", R"({"objects": [
        {"id": "probe", "name": "Probe", "components": [{"type": "UiTestProbe"}]},
        {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}]},
        {"id": "l1", "name": "Level1", "parent": "canvas", "components": [{"type": "Button",
         "fields": {"onClick": [{"object": "probe", "component": "UiTestProbe", "op": "Click"}]}}]},
        {"id": "l2", "name": "Level2", "parent": "canvas", "components": [{"type": "Button",
         "fields": {"interactable": false,
                    "onClick": [{"object": "probe", "component": "UiTestProbe", "op": "Click"}]}}]}]})");
    TestEngine t;
    t.engine.scenes().AddCodeScene(0, "menu", [&](Engine& e) {
        std::vector<SceneProblem> problems;
        // ASSERT_TRUE returns from the enclosing function without a value, so this lambda has to
        // return void.
        ASSERT_TRUE(BuildSceneFile(e, file, dir.path(), problems));
    });
    t.engine.LoadSceneNow(0);
    for (const char* name : {"Level2", "Level1"}) {
        t.engine.input().QueuePointer({true, name, {}, 0});
        t.Frames(1);
        t.engine.input().QueuePointer({false, name, {}, 0});
        t.Frames(1);
    }
    Ref<UiTestProbe> probe = t.engine.Find("Probe")->GetComponent<UiTestProbe>();
    EXPECT_EQ(probe->calls, std::vector<std::string>{"click"}) << "only the interactable level button clicks";
    EXPECT_FALSE(t.engine.Find("Level2")->GetComponent<Button>()->interactable());
}

// Items come in drawing order: canvas order first (-1, 0, 1), then parent before child. The
// fixture's own canvas has nothing to draw and the inactive element is left out, which leaves
// four. The label's rectangle is its own offset added to the panel's: 100 + 10 and 50 + 20.
TEST(UiSystem, ScreenRectsAndTheDrawListFollowHierarchyAndTweens) {
    UiFixture f;
    GameObject& panel = f.Element("Panel", {100, 50, 400, 300});
    UiTween& fade = panel.AddComponent<UiTween>();
    fade.kind = TweenKind::Fade;
    fade.isOpen = true;
    panel.AddComponent<Image>();
    GameObject& label = f.Element("Label", {10, 20, 50, 30}, &panel);
    label.AddComponent<Text>().SetText("Hi");
    GameObject& top = f.MakeCanvas("Overlay", 1);
    top.AddComponent<Image>();
    GameObject& under = f.MakeCanvas("Under", -1);
    under.AddComponent<Image>();
    f.Element("Hidden", {0, 0, 5, 5}).AddComponent<Image>().gameObject().SetActive(false);

    UiSystem& ui = f.t.engine.service<UiSystem>();
    EXPECT_EQ(ui.ScreenRect(label), (Rect{110, 70, 50, 30}));
    std::vector<UiDrawItem> items;
    ui.CollectDrawList(items);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].object, &under);
    EXPECT_EQ(items[1].object, &panel);
    EXPECT_EQ(items[2].object, &label);
    EXPECT_NE(items[2].text, nullptr);
    EXPECT_EQ(items[3].object, &top);
    EXPECT_EQ(items[3].rect, (Rect{0, 0, 1024, 576}));

    fade.Toggle(); // closing: the label fades with its panel
    f.t.Frames(9); // 0.15 s of 0.3 s
    // The vector still holds the first list. Index 2 is the label again only because the call
    // replaces the contents instead of appending to them.
    ui.CollectDrawList(items);
    EXPECT_NEAR(items[2].alpha, 0.5f, 0.01f);
    EXPECT_NEAR(ui.Alpha(label), 0.5f, 0.01f);
}

// The panel scales about its centre (400, 200). At half size its left edge is at 400 - 100 = 300
// and its width is 200, and the corner button shrinks from 100 to 50 wide while staying on the
// panel's corner.
TEST(UiSystem, ScaleAndSlideTweensCarryTheWholePanelWithTheirChildren) {
    UiFixture f;
    GameObject& panel = f.Element("Panel", {200, 100, 400, 200});
    UiTween& tween = panel.AddComponent<UiTween>();
    tween.kind = TweenKind::Scale;
    tween.duration = 1;
    GameObject& button = f.Element("Corner", {0, 0, 100, 50}, &panel); // the panel's top-left corner
    Button& b = button.AddComponent<Button>();
    b.onClick.calls.push_back(f.Call("Click"));
    tween.Toggle();
    f.t.Seconds(0.5); // half way: smoothstep gives a scale of one half
    UiSystem& ui = f.t.engine.service<UiSystem>();
    ASSERT_NEAR(tween.Visual().scale, 0.5f, 0.01f);
    Rect p = ui.ScreenRect(panel), c = ui.ScreenRect(button);
    // The tolerances follow from the 0.01 allowed on the scale: on a panel 400 wide that is 4 in
    // width, and half of it, 2, at the left edge.
    EXPECT_NEAR(p.x, 300, 2);
    EXPECT_NEAR(p.width, 200, 4);
    EXPECT_NEAR(c.x, p.x, 2) << "the child stays at its panel's corner";
    EXPECT_NEAR(c.y, p.y, 2);
    EXPECT_NEAR(c.width, 50, 1) << "and shrinks with it";
    std::vector<UiDrawItem> items;
    b.gameObject().AddComponent<Text>().SetText("OK");
    ui.CollectDrawList(items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_NEAR(items[0].scale, 0.5f, 0.01f) << "texts shrink too";
    // A panel on its way in takes no presses: its buttons are not yet where they will be.
    f.PointerAt(true, {c.x + 10, c.y + 10});
    f.PointerAt(false, {c.x + 10, c.y + 10});
    EXPECT_TRUE(f.probe.calls.empty()) << "a press on a growing panel reaches nothing";
    // Together with the first half second this passes the tween's duration of 1, so the panel is
    // at rest. The button's rectangle has to be read again because it has moved and grown since.
    f.t.Seconds(0.6);
    c = ui.ScreenRect(button);
    f.PointerAt(true, {c.x + 10, c.y + 10});
    f.PointerAt(false, {c.x + 10, c.y + 10});
    EXPECT_EQ(f.probe.calls, std::vector<std::string>{"click"}) << "at rest, presses find the child";

    tween.kind = TweenKind::Slide;
    // The offset of the panel when closed. Half way in, half of it remains: 200 below the resting
    // y of 100, which gives the 300 expected below. A slide leaves the width alone.
    tween.slideFrom = {0, 400};
    tween.Toggle(); // closed all the way, then opened again as a slide
    f.t.Seconds(1.5);
    tween.Toggle();
    f.t.Seconds(0.5);
    EXPECT_NEAR(ui.ScreenRect(button).y, 100 + 200, 2) << "half way in, the child slid with the panel";
    EXPECT_NEAR(ui.ScreenRect(button).width, 100, 1e-3);
}

TEST(UiSystem, OnASmallScreenTheInterfaceGrowsAboutItsAnchorsUpToItsLimit) {
    // A reference pixel of 0.677 points: the 844 x 390 phone held in landscape. Larger screens keep
    // the layout as it is.
    struct Case {
        float points;
        float scale;
    };
    // The screen is 576 * points high, and the scale is 540 divided by that, kept within 1 and
    // 1.15. For 0.9 this is 540 / 518.4, about 1.042; for 0.677 it would be about 1.385 and is cut
    // to 1.15; for 1 and 2 it falls below 1 and is raised. Zero gives 1 instead of a division by
    // zero.
    for (Case c : {Case{1.0f, 1.0f}, Case{2.0f, 1.0f}, Case{0.9f, 540 / (576 * 0.9f)}, Case{0.677f, 1.15f},
                   Case{0.0f, 1.0f}}) {
        SCOPED_TRACE(c.points);
        UiFixture f;
        UiSystem& ui = f.t.engine.service<UiSystem>();
        ui.SetPointsPerReference(c.points);
        EXPECT_NEAR(ui.metrics().scale, c.scale, 1e-4);
        GameObject& corner = f.t.Make("Corner", &f.canvas);
        auto& rt = corner.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = rt.pivot = {1, 1};
        rt.anchoredPosition = {-20, -20};
        rt.sizeDelta = {100, 50};
        Rect r = ui.ScreenRect(corner);
        // The anchor stays at the screen's corner while offset and size are both multiplied. At
        // 1.15 the right edge is at 1024 - 23 = 1001 and the width is 115.
        EXPECT_NEAR(r.x + r.width, 1024 - 20 * c.scale, 1e-3) << "the corner stays a corner";
        EXPECT_NEAR(r.y + r.height, 576 - 20 * c.scale, 1e-3);
        EXPECT_NEAR(r.width, 100 * c.scale, 1e-3);
        EXPECT_EQ(ui.RestingRect(corner), r);
        Text& label = corner.AddComponent<Text>();
        label.fontSize = 20;
        std::vector<UiDrawItem> items;
        ui.CollectDrawList(items);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_NEAR(items[0].scale, c.scale, 1e-4) << "texts grow with the interface";
    }
}

TEST(UiSystem, ACanvasGrowsOnlyAsFarAsItsButtonsAndTextsStayOnTheScreen) {
    // A panel laid out on the whole 1024 x 576 grid from its top left (a button down at y 500..560)
    // keeps its buttons on the screen; a canvas anchored to its edges grows the whole way. An image
    // already off the full-size screen (a backdrop's overhang) does not hold a canvas back.
    UiFixture f;
    UiSystem& ui = f.t.engine.service<UiSystem>();
    f.MakeButton("Low", {24, 500, 80, 60});
    f.Element("Overhang", {900, 0, 300, 100}).AddComponent<Image>();
    GameObject& edges = f.MakeCanvas("Edges", 1);
    GameObject& corner = f.t.Make("Corner", &edges);
    auto& rt = corner.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = {1, 1};
    rt.anchoredPosition = {-20, -20};
    rt.sizeDelta = {100, 50};
    corner.AddComponent<Button>();
    // The density alone would allow 1.15, but Low ends at 500 + 60 = 560 and is laid out from the
    // top, so its canvas can grow only by 576 / 560, about 1.029. The limit is worked out for each
    // canvas, which lets Edges take the full 1.15.
    ui.SetPointsPerReference(0.677f);

    Rect low = ui.ScreenRect(*test::FindNamed(f.t.engine, "Low"));
    EXPECT_NEAR(low.y + low.height, 576, 0.6f) << "grown until its lowest button meets the bottom";
    EXPECT_NEAR(low.height, 60 * 576 / 560.0f, 0.1f);
    Rect r = ui.ScreenRect(corner);
    EXPECT_NEAR(r.width, 115, 1e-3) << "the edge-anchored canvas at the full 1.15";
    EXPECT_NEAR(r.x + r.width, 1024 - 23, 1e-3);

    f.MakeButton("Lower", {24, 570, 80, 60}); // off the screen at any size: does not count
    // Without this call the next query could return the scale cached before Lower was added, and
    // the check would prove nothing. Lower ends at 630, already below the screen at scale 1, so it
    // must not change the result.
    ui.SceneUnloading();                      // the cached scale is worked out again
    EXPECT_NEAR(ui.ScreenRect(*test::FindNamed(f.t.engine, "Low")).height, 60 * 576 / 560.0f, 0.1f);
}

TEST(UiSystem, AFingerReachesASmallButtonFromItsTouchAreaAndTheNearestWins) {
    UiFixture f;
    UiSystem& ui = f.t.engine.service<UiSystem>();
    ui.SetPointsPerReference(1.0f); // full size, a touch area of 44 reference pixels
    Button& left = f.MakeButton("Left", {100, 100, 30, 20});
    Button& right = f.MakeButton("Right", {134, 100, 30, 20});
    Button& big = f.MakeButton("Big", {400, 100, 200, 100});
    // The touch area is widened about the button's centre: Left is centred on (115, 110), so 44 by
    // 44 starts at (93, 88). Right's area starts at x 127, so the two overlap from 127 to 137.
    EXPECT_EQ(ui.TouchRect(left), (Rect{93, 88, 44, 44}));
    EXPECT_EQ(ui.TouchRect(big), (Rect{400, 100, 200, 100})) << "a big enough element keeps its own";

    struct Case {
        Vector2 at;
        bool touch;
        Selectable* want;
    };
    // Distances decide in the overlap: x 131 is 1 from Left's edge at 130 and 3 from Right's at
    // 134, while 133.5 is only 0.5 from Right. The point at y 140 is below Left's touch area,
    // which ends at 132.
    const Case cases[] = {
        {{115, 90}, true, &left},    // above the button, inside its touch area
        {{115, 90}, false, nullptr}, // the mouse points exactly
        {{131, 110}, true, &left},   // in both touch areas, nearer the left button
        {{133.5f, 110}, true, &right}, {{128, 110}, true, &left}, // right on a button beats any touch area
        {{115, 140}, true, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui.ElementAt(c.at, c.touch), c.want)
            << c.at.x << ", " << c.at.y << (c.touch ? " touch" : " mouse");

    f.t.engine.input().QueuePointer({true, "", {115, 90}, 1});
    f.t.Frames(1);
    // Press and release both lie above the button's own rectangle, which starts at y 100, so the
    // click needs the touch area at both ends of the tap.
    f.t.engine.input().QueuePointer({false, "", {116, 91}, 1});
    f.t.Frames(1);
    EXPECT_EQ(f.probe.calls, std::vector<std::string>{"click"}) << "a finger's tap in the touch area clicks";
}

TEST(UiSystem, TextsDrawAtLeastTheReadableSizeWithoutMovingTheirRectangles) {
    UiFixture f;
    UiSystem& ui = f.t.engine.service<UiSystem>();
    GameObject& small = f.Element("Small", {10, 10, 100, 30});
    small.AddComponent<Text>().fontSize = 10;
    GameObject& large = f.Element("Large", {10, 50, 100, 30});
    large.AddComponent<Text>().fontSize = 30;
    auto boosts = [&] {
        std::vector<UiDrawItem> items;
        ui.CollectDrawList(items);
        std::vector<float> out;
        for (const UiDrawItem& item : items)
            out.push_back(item.textBoost);
        return out;
    };
    EXPECT_EQ(boosts(), (std::vector<float>{1, 1})) << "no screen: nothing changes";
    ui.SetPointsPerReference(0.6f); // 12 points are 20 reference pixels; the interface grows 1.15 times
    // Drawn at 10 * 1.15 * 0.6 = 6.9 points, the small text needs a boost of about 1.74 to reach
    // 12. The large one is already at 20.7 and keeps 1. The boost applies to the text alone: the
    // rectangle's width is 100 * 1.15 and nothing more.
    std::vector<float> b = boosts();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_NEAR(10 * 1.15f * b[0] * 0.6f, 12, 1e-3) << "the small text reaches 12 points";
    EXPECT_EQ(b[1], 1) << "a large text is left as it is";
    EXPECT_NEAR(ui.ScreenRect(small).width, 115, 1e-3);
}

// The size is the anchors' span of the parent plus sizeDelta, and the pivot is the point of the
// rectangle that sits at the anchor plus the offset. With margins, 1024 - 20 = 1004 wide and
// centred on 512 gives x = 10; for the top-right corner, 1024 - 10 - 64 gives x = 950.
TEST(RectTransform, ComputeFollowsAnchorsPivotAndOffsets) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, position, size;
        Rect want;
    };
    const Rect parent{0, 0, 1024, 576};
    const Case cases[] = {
        {"stretched full", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1024, 576}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20, 1004, 536}},
        {"centred box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {412, 238, 200, 100}},
        {"top-right corner", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {64, 64}, {950, 10, 64, 64}},
        {"bottom strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {0, 496, 1024, 80}},
    };
    for (const Case& c : cases) {
        RectTransform rt;
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.anchoredPosition = c.position;
        rt.sizeDelta = c.size;
        EXPECT_EQ(rt.Compute(parent), c.want) << c.name;
    }
}

} // namespace
} // namespace tk
