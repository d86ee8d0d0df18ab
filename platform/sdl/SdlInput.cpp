/*
 * Handle translates one SDL event at a time into calls on the engine's Input: keys and pointer
 * presses are queued, while held pointers, axes and acceleration are set as current state. Devices
 * are opened by OpenDevices at the start or by a later plug-in event, and both ways go through
 * OpenController. Update is for what no single event tells: it polls the tilt key and lets the
 * mouse imitate an accelerometer until a real one reports. The maps of controllers and fingers
 * translate SDL's ids, and LiftEverything ends presses whose releases may not arrive.
 */
#include "platform/sdl/SdlInput.h"

#include <algorithm>
#include <cmath>

namespace tk {

namespace {
// Maps a raw axis to -1..1 and stretches what lies beyond the dead zone, so the output grows from
// 0 at its edge instead of jumping. With a dead zone of 0.15, raw 16384 is about 0.5 and gives
// (0.5 - 0.15) / 0.85, about 0.41. The clamp is for raw -32768, which would fall just below -1.
float Stick(Sint16 raw, float deadZone) {
    float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    float m = std::fabs(v);
    if (m < deadZone) return 0;
    return std::copysign((m - deadZone) / (1 - deadZone), v);
}

// Triggers rest at 0 and have no dead zone here: raw 16384 gives about 0.5, and a negative value
// gives 0.
float Trigger(Sint16 raw) {
    return std::clamp(static_cast<float>(raw) / 32767.0f, 0.0f, 1.0f);
}

// SDL reports m/s^2 with gravity as an upward push; the engine's acceleration is in g and points
// the way gravity pulls (a device lying flat reads (0, 0, -1)).
Vector3 FromSensor(const float* data) {
    return {-data[0] / SDL_STANDARD_GRAVITY, -data[1] / SDL_STANDARD_GRAVITY,
            -data[2] / SDL_STANDARD_GRAVITY};
}
} // namespace

SdlInput::~SdlInput() {
    // The handles opened by OpenDevices and OpenController belong to this object. A gamepad
    // unplugged earlier was closed and erased by Handle, so none is closed twice.
    for (auto& [id, c] : m_controllers)
        SDL_GameControllerClose(c);
    for (SDL_Sensor* s : m_sensors)
        SDL_SensorClose(s);
}

std::optional<Key> SdlInput::KeyOf(const SDL_Keysym& key) {
    // Scancodes name the key's position, so W, A, S and D keep their places on keyboards with
    // another layout.
    switch (key.scancode) {
    case SDL_SCANCODE_LEFT:
        return Key::Left;
    case SDL_SCANCODE_RIGHT:
        return Key::Right;
    case SDL_SCANCODE_UP:
        return Key::Up;
    case SDL_SCANCODE_DOWN:
        return Key::Down;
    case SDL_SCANCODE_W:
        return Key::W;
    case SDL_SCANCODE_A:
        return Key::A;
    case SDL_SCANCODE_S:
        return Key::S;
    case SDL_SCANCODE_D:
        return Key::D;
    case SDL_SCANCODE_SPACE:
        return Key::Space;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK: // the Android back button
        return Key::Escape;
    case SDL_SCANCODE_F11:
        return Key::F11;
    case SDL_SCANCODE_P:
    case SDL_SCANCODE_PAUSE:
        return Key::Pause;
    case SDL_SCANCODE_C:
        return Key::C;
    case SDL_SCANCODE_H:
        return Key::H;
    default:
        break;
    }
    // A back key that arrives under some other scancode is still known by its key symbol.
    if (key.sym == SDLK_AC_BACK) return Key::Escape;
    return std::nullopt;
}

void SdlInput::Rumble(float strength, int milliseconds) {
    // The heavy motor at the strength asked for, the light one at half of it: a knock, not a buzz.
    auto low = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF);
    // Strength 0.5 gives 32767 for the heavy motor and 16383 for the light one.
    auto high = static_cast<Uint16>(low / 2);
    // A negative duration becomes 0 first; cast directly to unsigned it would turn into weeks of
    // rumble.
    for (const auto& [id, controller] : m_controllers)
        SDL_GameControllerRumble(controller, low, high, static_cast<Uint32>(std::max(milliseconds, 0)));
}

void SdlInput::OpenDevices() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i)) OpenController(i);
    for (int i = 0; i < SDL_NumSensors(); ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL)
            if (SDL_Sensor* s = SDL_SensorOpen(i)) m_sensors.push_back(s);
}

// Takes a device index, which may shift as devices come and go, and files the controller under its
// instance id, which stays the same and is what the removal event carries.
void SdlInput::OpenController(int deviceIndex) {
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // SDL also announces gamepads that were present at the start, so one may come here twice. A
    // second open would raise SDL's reference count, and the single close would then not release
    // it.
    if (m_controllers.count(id)) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    m_controllers[id] = c;
    // Gamepad sensors are off until enabled; without this no SDL_CONTROLLERSENSORUPDATE arrives.
    if (SDL_GameControllerHasSensor(c, SDL_SENSOR_ACCEL))
        SDL_GameControllerSetSensorEnabled(c, SDL_SENSOR_ACCEL, SDL_TRUE);
}

// Numbers start at 1, since 0 is the mouse, and are not reused: if the first of two fingers is
// lifted and put down again, it becomes 3. Without `create` an unknown finger gives -1, which
// makes Handle ignore it.
int SdlInput::FingerNumber(SDL_FingerID id, bool create) {
    auto it = m_fingers.find(id);
    if (it != m_fingers.end()) return it->second;
    if (!create) return -1;
    return m_fingers[id] = m_nextFinger++;
}

void SdlInput::Handle(const SDL_Event& e, const WindowGeometry& geometry) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // A key held down queues one press, not one for each repeat.
        if (e.key.repeat) break;
        if (auto k = KeyOf(e.key.keysym)) m_input.QueueKey(*k, e.type == SDL_KEYDOWN);
        break;
    case SDL_MOUSEMOTION:
        // SDL also makes mouse events out of touches; taken here, one finger would count both as
        // itself and as the mouse.
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        m_input.SetMousePosition(
            geometry.ToReference(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        if (m_mouseDown) m_input.SetHeld(0, m_input.mousePosition());
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        Vector2 p = geometry.ToReference(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        m_input.SetMousePosition(p);
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // Drops a release whose press was not accepted, or was already ended by LiftEverything.
        if (down == m_mouseDown) break;
        // A press on the bars around the game area is nobody's; its release still ends a press.
        if (down && (p.x < 0 || p.y < 0 || p.x > kReferenceWidth || p.y > kReferenceHeight)) break;
        m_mouseDown = down;
        m_input.QueuePointer({down, {}, p, 0});
        if (down)
            m_input.SetHeld(0, p);
        else
            m_input.ReleaseHeld(0);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
        // SDL gives touch positions as fractions of the window, so they are scaled to window
        // points first: 0.5 in a window 1280 wide is 640.
        Vector2 p = geometry.ToReference(e.tfinger.x * static_cast<float>(geometry.windowWidth),
                                         e.tfinger.y * static_cast<float>(geometry.windowHeight));
        // Only a press may create a number; a motion or release of a finger already lifted by
        // LiftEverything stops here.
        int finger = FingerNumber(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (finger < 0) break;
        if (e.type == SDL_FINGERMOTION) {
            m_input.SetHeld(finger, p);
        } else if (e.type == SDL_FINGERDOWN) {
            m_input.QueuePointer({true, {}, p, finger});
            m_input.SetHeld(finger, p);
        } else {
            m_input.QueuePointer({false, {}, p, finger});
            m_input.ReleaseHeld(finger);
            m_fingers.erase(e.tfinger.fingerId);
        }
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // In this event `which` is a device index; in the removal event below it is an instance
        // id.
        OpenController(e.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = m_controllers.find(e.cdevice.which); it != m_controllers.end()) {
            SDL_GameControllerClose(it->second);
            m_controllers.erase(it);
            // The mouse may tilt again unless another accelerometer is still there.
            m_deviceAcceleration = !m_sensors.empty();
            for (const auto& [id, c] : m_controllers)
                m_deviceAcceleration =
                    m_deviceAcceleration || SDL_GameControllerHasSensor(c, SDL_SENSOR_ACCEL);
            // Lets go of whatever the departed gamepad was holding, so that no axis stays pressed.
            for (const char* axis : {"Horizontal", "Accelerate", "Brake", "HandBrake"})
                m_input.SetAxis(axis, 0);
        }
        break;
    case SDL_CONTROLLERAXISMOTION:
        switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            m_input.SetAxis("Horizontal", Stick(e.caxis.value, kStickDeadZone));
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            m_input.SetAxis("Accelerate", Trigger(e.caxis.value));
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            m_input.SetAxis("Brake", Trigger(e.caxis.value));
            break;
        default:
            break;
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:
            m_input.SetAxis("HandBrake", down ? 1.0f : 0.0f);
            break;
        case SDL_CONTROLLER_BUTTON_B:
            m_input.QueueKey(Key::Escape, down);
            break;
        case SDL_CONTROLLER_BUTTON_START:
            m_input.QueueKey(Key::Pause, down);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            m_input.QueueKey(Key::Left, down);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            m_input.QueueKey(Key::Right, down);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            m_input.QueueKey(Key::Up, down);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            m_input.QueueKey(Key::Down, down);
            break;
        default:
            break;
        }
        break;
    }
    case SDL_CONTROLLERSENSORUPDATE:
        if (e.csensor.sensor == SDL_SENSOR_ACCEL) {
            // Set by the first report rather than on opening, so a sensor that stays silent does
            // not stop the mouse tilt.
            m_deviceAcceleration = true;
            m_input.SetAcceleration(FromSensor(e.csensor.data));
        }
        break;
    case SDL_SENSORUPDATE: {
        // The event carries only an instance id, so the sensor's type has to be looked up; the
        // result is null if that sensor is not open.
        SDL_Sensor* s = SDL_SensorFromInstanceID(e.sensor.which);
        if (s && SDL_SensorGetType(s) == SDL_SENSOR_ACCEL) {
            m_deviceAcceleration = true;
            m_input.SetAcceleration(FromSensor(e.sensor.data));
        }
        break;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) m_input.SetFocus(true);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            m_input.SetFocus(false);
            LiftEverything();
        }
        break;
    default:
        break;
    }
}

void SdlInput::LiftEverything() {
    if (m_mouseDown) {
        // With this cleared, the real release, should it still arrive, fails the comparison in
        // Handle and is not queued twice.
        m_mouseDown = false;
        m_input.QueuePointer({false, {}, m_input.mousePosition(), 0});
        m_input.ReleaseHeld(0);
    }
    for (const auto& [id, finger] : m_fingers) {
        Vector2 at;
        // There is no event to give a position, so the release happens where the finger was last
        // held. This has to be read before ReleaseHeld.
        for (const HeldPointer& h : m_input.heldPointers())
            if (h.finger == finger) at = h.position;
        m_input.QueuePointer({false, {}, at, finger});
        m_input.ReleaseHeld(finger);
    }
    m_fingers.clear();
}

// SDL refreshes the keyboard state while it processes events, so this belongs after the frame's
// events have been polled.
void SdlInput::Update() {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    UpdateTilt(keys && keys[kTiltKey]);
}

void SdlInput::UpdateTilt(bool tiltKeyHeld) {
    // A real accelerometer tilts by itself; the mouse stands in only where there is none.
    bool held = tiltKeyHeld && !m_deviceAcceleration;
    if (held) {
        // The mouse's distance from the middle of the game area is how far the device leans.
        float x = std::clamp((m_input.mousePosition().x - kReferenceWidth / 2) / (kReferenceWidth / 2), -1.0f,
                             1.0f);
        // x and z form a vector of length 1, as gravity alone would: the mouse three quarters of
        // the way across gives x = 0.5 and z of about -0.87, and at the right edge x = 1 and z =
        // 0.
        m_input.SetAcceleration({x, 0, -std::sqrt(std::max(0.0f, 1 - x * x))});
    } else if (m_tilting) {
        // Reached only in the one call after tilting ends. Zeroing the acceleration in every frame
        // would wipe out what a real accelerometer reports.
        m_input.SetAcceleration({});
    }
    m_tilting = held;
}

} // namespace tk
