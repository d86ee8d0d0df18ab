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

#include "platform/core/Vector3.h"

namespace tk {

enum class Key { Left, Right, Up, Down, W, A, S, D, Space, Escape, F11, Count };

/// A press or release on an interface element, by its object name or at a screen point.
struct PointerEvent {
    bool down = false;
    std::string target; ///< object name; empty when `position` is used
    Vector2 position;   ///< reference pixels (1024 x 576), top-left origin
    int finger = 0;
};

class Input {
public:
    [[nodiscard]] bool GetKey(Key k) const { return m_held[Index(k)]; }
    [[nodiscard]] bool GetKeyDown(Key k) const { return m_down[Index(k)]; }
    [[nodiscard]] bool GetKeyUp(Key k) const { return m_up[Index(k)]; }
    /// Value of a named axis in -1..1 ("Horizontal", "Vertical"): a set value, else from the keys.
    [[nodiscard]] float GetAxis(std::string_view name) const;
    /// The device acceleration, in units of g.
    [[nodiscard]] Vector3 acceleration() const { return m_acceleration; }

    // Feeding side.
    void QueueKey(Key k, bool down) { m_queuedKeys.push_back({k, down}); }
    void SetAxis(const std::string& name, float value) { m_axes[name] = value; }
    void SetAcceleration(Vector3 a) { m_acceleration = a; }
    void QueuePointer(PointerEvent e) { m_queuedPointers.push_back(std::move(e)); }

    /// Applies queued key changes and clears last frame's edges.
    void BeginFrame();
    /// The pointer events of this frame, handed to the interface layer once.
    std::vector<PointerEvent> TakePointerEvents();
    /// Pointer events of this frame that no interface layer took.
    [[nodiscard]] const std::vector<PointerEvent>& untakenPointerEvents() const { return m_framePointers; }

    [[nodiscard]] static std::optional<Key> KeyFromName(std::string_view name);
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
};

} // namespace tk
