/*
 * Feeds hand-made SDL events to SdlInput and looks at what arrives in Input, or for the mouse
 * tests at what the buttons finally call. Key edges and pointer events are gathered until
 * BeginFrame, so those tests feed, begin a frame and then look; axes, acceleration and focus are
 * read straight after the event. Tests with a whole engine run frames instead, which also routes
 * the pointers to the interface. Positions come out in reference pixels of a 1024 x 576 picture,
 * whatever the window's size.
 */
#include <gtest/gtest.h>

#include "platform/core/Reflect.h"
#include "platform/sdl/SdlInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/HoldButton.h"
#include "platform/ui/UiSystem.h"
#include "support/TestEngine.h"
#include "support/UiElements.h"

namespace tk {

// What the buttons of the mouse tests call.
class MouseProbe : public Component {
public:
    // Kept in the order they came, so a test can check both what was called and that nothing was
    // called twice.
    std::vector<std::string> calls;
    void Click() { calls.push_back("click"); }
    void Hold(bool down) { calls.push_back(down ? "hold" : "let go"); }
};

// Bindings find a method by these names, so they must match the strings given to
// MouseOnButtons::Call.
TK_COMPONENT(MouseProbe) {
    r.op("Click", &MouseProbe::Click);
    // The bindings of the tests carry no argument; the press or the release supplies the bool,
    // which turns into "hold" or "let go".
    r.op("Hold", &MouseProbe::Hold);
}

namespace {

// Scancode and key symbol are set separately, as SDL reports both. Without a symbol the event
// carries SDLK_UNKNOWN.
SDL_Event KeyEvent(SDL_Scancode code, bool down, bool repeat = false, SDL_Keycode sym = SDLK_UNKNOWN) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// The position is in window points, as SDL gives it, not in pixels of the drawing surface.
SDL_Event MouseButton(int x, int y, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// SDL's axis values run from -32768 to 32767; triggers use only 0 and up.
SDL_Event ControllerAxis(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}

SDL_Event ControllerButton(Uint8 button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = button;
    return e;
}

class SdlInputTest : public ::testing::Test {
protected:
    // Uses the geometry of the moment, so a test may replace it before feeding.
    void Feed(const SDL_Event& e) { sdl.Handle(e, geometry); }
    Input input;
    // Holds on to `input`, so `input` must be declared before it.
    SdlInput sdl{input};
    // Window and drawing surface are both 1024 x 576: there are no bars, and a window point is one
    // reference pixel.
    WindowGeometry geometry = WindowGeometry::Of(1024, 576, 1024, 576);
};

TEST_F(SdlInputTest, KeysReachTheGameAsTheEngineKeysWithOneFrameEdges) {
    struct Case {
        SDL_Scancode code;
        SDL_Keycode sym;
        Key key;
    };
    // Two different keys give Escape, the Escape key and the back key of Android devices, and P
    // gives Pause.
    const Case cases[] = {
        {SDL_SCANCODE_LEFT, SDLK_LEFT, Key::Left},
        {SDL_SCANCODE_RIGHT, SDLK_RIGHT, Key::Right},
        {SDL_SCANCODE_UP, SDLK_UP, Key::Up},
        {SDL_SCANCODE_DOWN, SDLK_DOWN, Key::Down},
        {SDL_SCANCODE_W, SDLK_w, Key::W},
        {SDL_SCANCODE_A, SDLK_a, Key::A},
        {SDL_SCANCODE_S, SDLK_s, Key::S},
        {SDL_SCANCODE_D, SDLK_d, Key::D},
        {SDL_SCANCODE_SPACE, SDLK_SPACE, Key::Space},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, Key::Escape},
        {SDL_SCANCODE_AC_BACK, SDLK_AC_BACK, Key::Escape},
        {SDL_SCANCODE_F11, SDLK_F11, Key::F11},
        {SDL_SCANCODE_P, SDLK_p, Key::Pause},
    };
    for (const Case& c : cases) {
        // The press and its repeat arrive within one frame.
        Feed(KeyEvent(c.code, true, false, c.sym));
        Feed(KeyEvent(c.code, true, true, c.sym)); // auto-repeat is no new press
        input.BeginFrame();
        EXPECT_TRUE(input.wasKeyPressed(c.key)) << Input::KeyName(c.key);
        // Nothing was fed since the last frame: the key stays held, but the press was true for one
        // frame only.
        input.BeginFrame();
        EXPECT_TRUE(input.isKeyHeld(c.key));
        EXPECT_FALSE(input.wasKeyPressed(c.key));
        Feed(KeyEvent(c.code, false, false, c.sym));
        input.BeginFrame();
        EXPECT_TRUE(input.wasKeyReleased(c.key)) << Input::KeyName(c.key);
        EXPECT_FALSE(input.isKeyHeld(c.key));
    }
    Feed(KeyEvent(SDL_SCANCODE_Q, true));
    input.BeginFrame();
    // Goes through the whole enumeration, so Q cannot slip in as some other key.
    for (int k = 0; k < static_cast<int>(Key::Count); ++k)
        EXPECT_FALSE(input.isKeyHeld(static_cast<Key>(k))) << "Q is no key of the game";
}

TEST_F(SdlInputTest, TheMouseIsFingerZeroInReferencePixelsOfTheLetterboxedArea) {
    // A wide window: bars of 128 points left and right; and twice as many pixels as points.
    geometry = WindowGeometry::Of(1280, 576, 2560, 1152);
    ASSERT_EQ(geometry.area.x, 256);
    ASSERT_EQ(geometry.area.width, 2048);
    // The bar's 128 points come off first, so 640 becomes 512. The picture is 1024 points wide
    // here, so points and reference pixels then agree.
    Feed(MouseButton(128 + 512, 288, true));
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 128 + 256;
    move.motion.y = 144;
    Feed(move);
    input.BeginFrame();
    std::vector<PointerEvent> events = input.TakePointerEvents();
    // Moving makes no event of its own. The press keeps the place where it landed, 512, while the
    // held pointer has followed the mouse to 384 - 128 = 256.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].down);
    EXPECT_TRUE(events[0].target.empty());
    EXPECT_FLOAT_EQ(events[0].position.x, 512);
    EXPECT_FLOAT_EQ(events[0].position.y, 288);
    EXPECT_EQ(events[0].finger, 0);
    ASSERT_EQ(input.heldPointers().size(), 1u) << "held while the button is down";
    EXPECT_FLOAT_EQ(input.heldPointers()[0].position.x, 256);
    EXPECT_FLOAT_EQ(input.heldPointers()[0].position.y, 144);

    Feed(MouseButton(128 + 1000, 10, false));
    input.BeginFrame();
    events = input.TakePointerEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FALSE(events[0].down);
    // A release reports where the button was let go, not where it was pressed.
    EXPECT_FLOAT_EQ(events[0].position.x, 1000);
    EXPECT_TRUE(input.heldPointers().empty());

    // x 50 lies left of the picture, which starts at 128.
    Feed(MouseButton(50, 288, true)); // on the bar
    Feed(MouseButton(50, 288, false));
    input.BeginFrame();
    EXPECT_TRUE(input.TakePointerEvents().empty()) << "a press on the bars is nobody's";
}

SDL_Event MouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event WindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

// The real path of a click: SDL events -> Input -> the interface's routing -> the button's bindings.
struct MouseOnButtons {
    // The order of the members matters: SdlInput takes the engine's input, and the probe and the
    // canvas are made in that engine.
    test::TestEngine t;
    SdlInput sdl{t.engine.input()};
    WindowGeometry geometry = WindowGeometry::Of(1024, 576, 1024, 576);
    GameObject& probeObject = t.Make("Probe");
    MouseProbe& probe = probeObject.AddComponent<MouseProbe>();
    GameObject& canvas = t.Make("Canvas");

    MouseOnButtons() { canvas.AddComponent<Canvas>(); }
    GameObject& Element(const std::string& name, Rect r) { return test::MakeElement(t, name, r, canvas); }
    // Names the probe's object, component type and operation; the button resolves them when it
    // fires.
    Binding Call(const char* op) {
        Binding b;
        b.target = &probeObject;
        b.component = "MouseProbe";
        b.op = op;
        return b;
    }
    // Only queues the input; the buttons react when the engine runs its next frame.
    void Feed(const SDL_Event& e) { sdl.Handle(e, geometry); }
};

TEST(SdlMouse, TheMousePressesHoldsAndReleasesEveryKindOfButton) {
    MouseOnButtons m;
    // The rectangle is x, y, width, height, so this button covers 100 to 300 across and 100 to 180
    // down, and the press at (150, 120) is inside.
    Button& click = m.Element("Click", {100, 100, 200, 80}).AddComponent<Button>();
    click.onClick.calls.push_back(m.Call("Click"));
    HoldButton& hold = m.Element("Hold", {500, 100, 200, 80}).AddComponent<HoldButton>();
    // Both events call the same operation, so the recorded text tells which of them fired.
    hold.onPress.calls.push_back(m.Call("Hold"));
    hold.onRelease.calls.push_back(m.Call("Hold"));
    UiSystem& ui = m.t.engine.service<UiSystem>();

    m.Feed(MouseButton(150, 120, true));
    m.t.Frames(1);
    // At this point nothing has been called yet as far as the button's click goes: the click comes
    // with the release.
    EXPECT_TRUE(ui.isPressed(click)) << "pressed while the button is down";
    // The mouse has moved by 10 each way between press and release, still inside the button, and
    // that counts as a click.
    m.Feed(MouseButton(160, 130, false));
    m.t.Frames(1);
    EXPECT_EQ(m.probe.calls, std::vector<std::string>{"click"});

    m.Feed(MouseButton(600, 140, true));
    m.t.Frames(1);
    m.Feed(MouseMotion(900, 500)); // dragged off the button: still held
    m.t.Frames(30);
    EXPECT_TRUE(ui.isPressed(hold));
    EXPECT_EQ(m.probe.calls.back(), "hold");
    // (900, 500) is far outside the button, which ends at 700 across and 180 down.
    m.Feed(MouseButton(900, 500, false));
    m.t.Frames(1);
    EXPECT_EQ(m.probe.calls, (std::vector<std::string>{"click", "hold", "let go"}))
        << "a hold button lets go wherever the mouse lifts";
}

TEST(SdlMouse, LosingTheFocusLetsGoOfTheMouseAndEveryFinger) {
    MouseOnButtons m;
    HoldButton& hold = m.Element("Hold", {100, 100, 200, 200}).AddComponent<HoldButton>();
    hold.onPress.calls.push_back(m.Call("Hold"));
    hold.onRelease.calls.push_back(m.Call("Hold"));
    m.Feed(MouseButton(150, 150, true));
    SDL_Event finger{};
    // The finger lands at half the width and height, (512, 288), outside the button's 100 to 300.
    // It is a second held pointer but presses nothing, so "hold" appears once.
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 5;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.5f;
    m.Feed(finger);
    m.t.Frames(1);
    ASSERT_EQ(m.t.engine.input().heldPointers().size(), 2u);
    ASSERT_EQ(m.probe.calls, std::vector<std::string>{"hold"});

    // The releases would go to the other window, so the focus loss lifts them here.
    m.Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    // The lifted pointers pass through the interface like ordinary releases, which is how the
    // button comes to call "let go".
    m.t.Frames(1);
    EXPECT_EQ(m.probe.calls, (std::vector<std::string>{"hold", "let go"}));
    EXPECT_TRUE(m.t.engine.input().heldPointers().empty());
    EXPECT_FALSE(m.t.engine.input().hasFocus());

    m.Feed(MouseButton(150, 150, false)); // a late release after the focus came back presses nothing
    finger.type = SDL_FINGERUP;
    m.Feed(finger);
    m.Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    m.t.Frames(1);
    // Still two calls: the mouse and the finger were already lifted, so their real releases find
    // nothing to let go of.
    EXPECT_EQ(m.probe.calls.size(), 2u);
    EXPECT_TRUE(m.t.engine.input().untakenPointerEvents().empty());
}

TEST_F(SdlInputTest, TheMouseTiltsWhileTheTiltKeyIsHeldOnlyWithoutAnAccelerometer) {
    struct Case {
        int mouseX;
        float want; // sideways lean in g
    };
    // The lean is the distance from the middle over half the width: 768 gives (768 - 512) / 512 =
    // 0.5, and the two edges give -1 and 1.
    for (const Case& c : {Case{512, 0}, Case{768, 0.5f}, Case{0, -1}, Case{1024, 1}}) {
        Feed(MouseMotion(c.mouseX, 300));
        // The tilt is worked out in this call from the last mouse position, so the motion has to
        // be fed first. The argument says whether the tilt key is held.
        sdl.UpdateTilt(true);
        EXPECT_NEAR(input.acceleration().x, c.want, 1e-5) << "mouse at x " << c.mouseX;
        // The sideways part is taken out of the downward one: a lean of 0.5 leaves about 0.866 on
        // z, and 0.25 + 0.75 = 1.
        EXPECT_NEAR(input.acceleration().x * input.acceleration().x +
                        input.acceleration().z * input.acceleration().z,
                    1, 1e-5)
            << "gravity keeps its length";
    }
    sdl.UpdateTilt(false);
    EXPECT_FLOAT_EQ(input.acceleration().x, 0) << "let go: level again";

    SDL_Event e{};
    e.type = SDL_CONTROLLERSENSORUPDATE;
    e.csensor.sensor = SDL_SENSOR_ACCEL;
    // The reading is in m/s² and has the opposite sign to the game's: minus a quarter of gravity
    // becomes +0.25.
    e.csensor.data[0] = -SDL_STANDARD_GRAVITY * 0.25f;
    e.csensor.data[2] = SDL_STANDARD_GRAVITY;
    Feed(e);
    ASSERT_TRUE(sdl.hasAccelerometer());
    // At the right edge the mouse alone would give a lean of 1, so reading 0.25 below shows that
    // it was ignored.
    Feed(MouseMotion(1024, 300));
    sdl.UpdateTilt(true);
    EXPECT_NEAR(input.acceleration().x, 0.25f, 1e-5) << "a gamepad's accelerometer wins over the mouse";
}

TEST_F(SdlInputTest, TouchFingersArePressesWithTheirOwnNumbers) {
    // Finger positions are fractions of the window from 0 to 1, unlike the mouse's points: 0.25 of
    // 1024 is 256.
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    };
    Feed(finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f));
    Feed(finger(SDL_FINGERDOWN, 78, 0.75f, 0.5f));
    // The drag comes before the frame begins, yet adds no third event: the first one keeps its
    // landing place, 256, and the held pointer shows 512.
    Feed(finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f));
    input.BeginFrame();
    std::vector<PointerEvent> events = input.TakePointerEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_NE(events[0].finger, events[1].finger);
    EXPECT_NE(events[0].finger, 0) << "finger 0 is the mouse";
    EXPECT_FLOAT_EQ(events[0].position.x, 256);
    EXPECT_FLOAT_EQ(events[1].position.x, 768);
    ASSERT_EQ(input.heldPointers().size(), 2u);
    EXPECT_FLOAT_EQ(input.heldPointers()[0].position.x, 512) << "dragged";
    // Lifting finger 77 must leave finger 78 held.
    Feed(finger(SDL_FINGERUP, 77, 0.5f, 0.5f));
    input.BeginFrame();
    events = input.TakePointerEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FALSE(events[0].down);
    EXPECT_EQ(input.heldPointers().size(), 1u);
}

TEST_F(SdlInputTest, AGamepadSteersAcceleratesBrakesAndPauses) {
    // The far left end of the stick must give exactly -1.
    Feed(ControllerAxis(SDL_CONTROLLER_AXIS_LEFTX, -32768));
    EXPECT_FLOAT_EQ(input.axis("Horizontal"), -1);
    // 3000 of 32767 is about 0.09 of the way.
    Feed(ControllerAxis(SDL_CONTROLLER_AXIS_LEFTX, 3000));
    EXPECT_FLOAT_EQ(input.axis("Horizontal"), 0) << "inside the dead zone";
    Feed(ControllerAxis(SDL_CONTROLLER_AXIS_LEFTX, 16384));
    // What lies beyond the dead zone is stretched to the full range, so the axis rises from 0 at
    // its edge instead of jumping.
    EXPECT_NEAR(input.axis("Horizontal"), (0.5f - SdlInput::kStickDeadZone) / (1 - SdlInput::kStickDeadZone),
                1e-3);
    // Half a trigger gives about 0.5, so the stick's stretching is not applied to the triggers.
    Feed(ControllerAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767));
    Feed(ControllerAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 16384));
    EXPECT_FLOAT_EQ(input.axis("Accelerate"), 1);
    EXPECT_NEAR(input.axis("Brake"), 0.5f, 1e-3);

    // A button can drive an axis: 1 while down, 0 once up, with no frame needed in between.
    Feed(ControllerButton(SDL_CONTROLLER_BUTTON_A, true));
    EXPECT_FLOAT_EQ(input.axis("HandBrake"), 1);
    Feed(ControllerButton(SDL_CONTROLLER_BUTTON_A, false));
    EXPECT_FLOAT_EQ(input.axis("HandBrake"), 0);

    Feed(ControllerButton(SDL_CONTROLLER_BUTTON_START, true));
    Feed(ControllerButton(SDL_CONTROLLER_BUTTON_B, true));
    Feed(ControllerButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true));
    // These three buttons act as keys, so their presses show only once the frame has begun.
    input.BeginFrame();
    EXPECT_TRUE(input.wasKeyPressed(Key::Pause));
    EXPECT_TRUE(input.wasKeyPressed(Key::Escape)) << "B is the back key";
    EXPECT_TRUE(input.wasKeyPressed(Key::Left)) << "the d-pad gives the arrow keys";
}

TEST_F(SdlInputTest, SensorsGiveTheAccelerationInGAndFocusIsKept) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERSENSORUPDATE;
    e.csensor.sensor = SDL_SENSOR_ACCEL;
    e.csensor.data[0] = 0;
    e.csensor.data[1] = 0;
    // Lying flat, the sensor reports gravity's counterforce as a positive z; dividing by standard
    // gravity and turning the sign gives -1.
    e.csensor.data[2] = SDL_STANDARD_GRAVITY;
    Feed(e);
    EXPECT_NEAR(input.acceleration().z, -1, 1e-5) << "lying flat reads (0, 0, -1)";

    // The input counts as focused before any window event has come.
    EXPECT_TRUE(input.hasFocus());
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Feed(focus);
    // The focus changes with the event itself, without waiting for a frame.
    EXPECT_FALSE(input.hasFocus());
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    Feed(focus);
    EXPECT_TRUE(input.hasFocus());
}

} // namespace
} // namespace tk
