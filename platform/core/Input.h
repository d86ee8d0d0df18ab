#pragma once
// Keys with down / held / up per frame, named axes, the device accelerometer and pointer presses on
// named interface elements. Feeders (the window, a gamepad, a script) queue changes; the engine applies
// them at the start of a frame, so edges last exactly one frame.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/values/Vector3.h"

namespace tk {

/// Escape is the device's back key. Pause is a pause request (a gamepad's Start, or P).
enum class Key { Left, Right, Up, Down, W, A, S, D, Space, Escape, F11, Pause, C, H, Count };

/// A press or release on an interface element, by its object name or at a screen point.
struct PointerEvent {
    bool down = false;
    std::string target; ///< object name; empty when `position` is used
    Vector2 position;   ///< reference pixels (1024 x 576), top-left origin
    int finger = 0;
};

/// A finger (or the mouse button, finger 0) that is down now, where it is.
struct HeldPointer {
    int finger = 0;
    Vector2 position; ///< reference pixels
};

class Input {
public:
    [[nodiscard]] bool isKeyHeld(Key k) const { return m_held[Index(k)]; }
    [[nodiscard]] bool wasKeyPressed(Key k) const { return m_down[Index(k)]; }
    [[nodiscard]] bool wasKeyReleased(Key k) const { return m_up[Index(k)]; }
    /// Value of a named axis in -1..1 ("Horizontal", "Vertical"): a set value, else from the keys.
    [[nodiscard]] float axis(std::string_view name) const;
    /// The axis as a device (a gamepad) set it, -1..1, without the keys' fallback; 0 if unset.
    [[nodiscard]] float deviceAxis(std::string_view name) const;
    /// The device acceleration, in units of g.
    [[nodiscard]] Vector3 acceleration() const { return m_acceleration; }

    // Feeding side.
    void QueueKey(Key k, bool down) { m_queuedKeys.push_back({k, down}); }
    void SetAxis(const std::string& name, float value) { m_axes[name] = value; }
    void SetAcceleration(Vector3 a) { m_acceleration = a; }
    void QueuePointer(PointerEvent e) { m_queuedPointers.push_back(std::move(e)); }
    /// Records where a held finger is now (a drag); it stays until ReleaseHeld.
    void SetHeld(int finger, Vector2 position);
    void ReleaseHeld(int finger);
    /// Says whether the game's window has the input focus (the sound layer goes quiet without it).
    void SetFocus(bool focused) { m_focused = focused; }
    void SetMousePosition(Vector2 position) { m_mousePosition = position; }

    /// Applies queued key changes and clears last frame's edges.
    void BeginFrame();
    /// The pointer events of this frame, handed to the interface layer once.
    std::vector<PointerEvent> TakePointerEvents();
    /// Pointer events of this frame that no interface layer took.
    [[nodiscard]] const std::vector<PointerEvent>& untakenPointerEvents() const { return m_framePointers; }
    /// Fingers held down now, with their latest positions (for drags such as the steering wheel).
    [[nodiscard]] const std::vector<HeldPointer>& heldPointers() const { return m_heldPointers; }
    /// The mouse's latest position in reference pixels, held or not.
    [[nodiscard]] Vector2 mousePosition() const { return m_mousePosition; }
    /// True while the window has the input focus (always true headless).
    [[nodiscard]] bool hasFocus() const { return m_focused; }

    [[nodiscard]] static std::optional<Key> KeyFromName(std::string_view name);
    /// The axes the front ends feed and the game reads: the left stick or the keys (Horizontal,
    /// Vertical), the triggers (Accelerate, Brake) and the hand brake button (HandBrake).
    static constexpr const char* kAxisNames[] = {"Horizontal", "Vertical", "Accelerate", "Brake",
                                                 "HandBrake"};
    /// True for one of kAxisNames.
    [[nodiscard]] static bool IsAxisName(std::string_view name);
    [[nodiscard]] static const char* KeyName(Key k);

private:
    static size_t Index(Key k) { return static_cast<size_t>(k); }
    static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
    std::array<bool, kKeys> m_held{}, m_down{}, m_up{};
    std::vector<std::pair<Key, bool>> m_queuedKeys;
    std::vector<PointerEvent> m_queuedPointers;
    std::vector<PointerEvent> m_framePointers;
    std::map<std::string, float, std::less<>> m_axes;
    Vector3 m_acceleration;
    std::vector<HeldPointer> m_heldPointers;
    Vector2 m_mousePosition;
    bool m_focused = true;
};

} // namespace tk
