/*
 * Remembers which kind of control was used last, starting from the platform's default.
 */
#include "game/controls/ControlMode.h"

#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/services/Application.h"

namespace tk {

ControlKind ControlMode::Default(Engine& engine) {
    std::string platform = engine.service<Application>().platformName();
    return platform == kPlatformAndroid || platform == kPlatformIPhone ? ControlKind::Touch
                                                                       : ControlKind::Keys;
}

void ControlMode::Watch(Engine& engine) {
    // Done before the input is read, so input in the very first frame already overrides the
    // default.
    if (!m_started) {
        m_kind = Default(engine);
        m_started = true;
    }
    const Input& in = engine.input();
    if (!in.heldPointers().empty()) m_kind = ControlKind::Touch;
    // Tested after the pointers, so a key press wins its frame even while a pointer is held.
    for (Key k : {Key::W, Key::S, Key::Up, Key::Down, Key::Left, Key::Right})
        if (in.wasKeyPressed(k)) m_kind = ControlKind::Keys;
}

} // namespace tk
