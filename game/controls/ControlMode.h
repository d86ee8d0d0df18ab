#pragma once
// Which controls the player drives with, so that a hint can name them: the keys on a desktop, the
// on-screen wheel and pedals on a phone or once a finger (or the mouse) presses the screen. A key
// press on a desktop switches back to the keys.

namespace tk {

class Engine;

enum class ControlKind { Keys, Touch };

class ControlMode {
public:
    /// Notes this frame's input; call once a frame.
    void Watch(Engine& engine);
    [[nodiscard]] ControlKind kind() const { return m_kind; }

    /// The kind a fresh level starts with: touch on a phone, the keys elsewhere.
    [[nodiscard]] static ControlKind Default(Engine& engine);

private:
    bool m_started = false;
    ControlKind m_kind = ControlKind::Keys;
};

} // namespace tk
