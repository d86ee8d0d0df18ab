/*
 * Turns queued key and pointer changes into per-frame state. BeginFrame folds the key queue into
 * the held, pressed and released arrays and replaces the frame's pointer events, which
 * TakePointerEvents then hands over. Axis values and held fingers bypass the queues, so changes to
 * them show at once.
 */
#include "platform/core/Input.h"

#include <algorithm>

namespace tk {

namespace {
// Indexed by Key, so the order must match the enum.
constexpr std::array<const char*, static_cast<size_t>(Key::Count)> kKeyNames = {
    "Left", "Right", "Up", "Down", "W", "A", "S", "D", "Space", "Escape", "F11", "Pause", "C", "H"};
}

float Input::axis(std::string_view name) const {
    auto it = m_axes.find(name);
    // A stored 0 falls through to the keys, where opposite directions held together cancel to 0.
    if (it != m_axes.end() && it->second != 0) return std::clamp(it->second, -1.0f, 1.0f);
    float v = 0;
    if (name == "Horizontal") {
        if (isKeyHeld(Key::Left) || isKeyHeld(Key::A)) v -= 1;
        if (isKeyHeld(Key::Right) || isKeyHeld(Key::D)) v += 1;
    } else if (name == "Vertical") {
        if (isKeyHeld(Key::Down) || isKeyHeld(Key::S)) v -= 1;
        if (isKeyHeld(Key::Up) || isKeyHeld(Key::W)) v += 1;
    }
    return v;
}

float Input::deviceAxis(std::string_view name) const {
    auto it = m_axes.find(name);
    return it == m_axes.end() ? 0.0f : std::clamp(it->second, -1.0f, 1.0f);
}

void Input::BeginFrame() {
    m_down.fill(false);
    m_up.fill(false);
    // Replayed in order against m_held: a press and release in one batch sets both edges and ends
    // not held, while pressing a held key sets none.
    for (auto [k, down] : m_queuedKeys) {
        size_t i = Index(k);
        if (down && !m_held[i]) m_down[i] = true;
        if (!down && m_held[i]) m_up[i] = true;
        m_held[i] = down;
    }
    m_queuedKeys.clear();
    m_framePointers = std::move(m_queuedPointers);
    m_queuedPointers.clear();
}

std::vector<PointerEvent> Input::TakePointerEvents() {
    std::vector<PointerEvent> out;
    out.swap(m_framePointers);
    return out;
}

std::optional<Key> Input::KeyFromName(std::string_view name) {
    for (size_t i = 0; i < kKeyNames.size(); ++i)
        if (name == kKeyNames[i]) return static_cast<Key>(i);
    return std::nullopt;
}

void Input::SetHeld(int finger, Vector2 position) {
    // Keeps one entry per finger, so a drag updates its position in place.
    for (HeldPointer& h : m_heldPointers)
        if (h.finger == finger) {
            h.position = position;
            return;
        }
    m_heldPointers.push_back({finger, position});
}

void Input::ReleaseHeld(int finger) {
    std::erase_if(m_heldPointers, [finger](const HeldPointer& h) { return h.finger == finger; });
}

const char* Input::KeyName(Key k) {
    return kKeyNames[Index(k)];
}

bool Input::IsAxisName(std::string_view name) {
    for (const char* known : kAxisNames)
        if (name == known) return true;
    return false;
}

} // namespace tk
