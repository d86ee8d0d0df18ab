#pragma once
// Turns SDL's events into the engine's Input: keys, the mouse as finger 0, touch fingers, gamepads
// (SDL game controllers) and accelerometers (the device's, or a gamepad's sensor), and, with neither,
// tilt from the mouse's horizontal position while the tilt key (left Shift) is held. Losing the focus
// lifts the mouse button and every finger, since their releases would go to another window.
//
// Gamepad: left stick x -> axis "Horizontal"; right trigger -> axis "Accelerate", left trigger ->
// axis "Brake" (0..1); A (south) -> axis "HandBrake" 1 while held; B (east) -> Escape (back);
// Start -> Pause; the d-pad -> the arrow keys.

#include <map>
#include <vector>

#include <SDL.h>

#include "platform/core/Input.h"
#include "platform/render/Letterbox.h"

namespace tk {

class SdlInput {
public:
    static constexpr SDL_Scancode kTiltKey = SDL_SCANCODE_LSHIFT;
    static constexpr float kStickDeadZone = 0.15f;

    explicit SdlInput(Input& input) : m_input(input) {}
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    /// Opens the gamepads and accelerometers present now (later ones open as they are plugged in).
    /// Needs SDL's game controller and sensor subsystems started.
    void OpenDevices();
    /// Feeds one event; window points are mapped through `geometry` to reference pixels.
    void Handle(const SDL_Event& e, const WindowGeometry& geometry);
    /// Once a frame before the engine ticks: mouse tilt while the tilt key is held.
    void Update();
    /// The mouse tilt of Update with the tilt key's state given: while held (and no accelerometer
    /// reports), the mouse's distance from the middle of the game area leans the device sideways.
    void UpdateTilt(bool tiltKeyHeld);

    /// The engine key of an SDL key event, if it is one the game knows.
    [[nodiscard]] static std::optional<Key> KeyOf(const SDL_Keysym& key);
    /// Rumbles every open gamepad at `strength` (0..1) for `milliseconds`; nothing without one, or
    /// on a gamepad without motors.
    void Rumble(float strength, int milliseconds);
    /// True once an accelerometer reports; then the mouse does not tilt.
    [[nodiscard]] bool hasAccelerometer() const { return m_deviceAcceleration; }

private:
    void OpenController(int deviceIndex);
    int FingerNumber(SDL_FingerID id, bool create);
    void LiftEverything();

    Input& m_input;
    std::map<SDL_JoystickID, SDL_GameController*> m_controllers;
    std::vector<SDL_Sensor*> m_sensors;
    std::map<SDL_FingerID, int> m_fingers;
    int m_nextFinger = 1;
    bool m_mouseDown = false;
    bool m_tilting = false;
    bool m_deviceAcceleration = false; ///< a device or gamepad accelerometer has reported
};

} // namespace tk
