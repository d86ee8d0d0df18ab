/*
 * Registers a label's settings by name and traces changes of its text once scene building is over.
 */
#include "platform/ui/Text.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"

namespace tk {

template <>
struct EnumNames<TextAlignment> {
    static constexpr bool known = true;
    static const char* const* names() {
        static const char* const n[] = {"Left", "Center", "Right"};
        return n;
    }
    static int count() { return 3; }
};

TK_COMPONENT(Text) {
    r.property("text", &Text::SetText);
    r.field("color", &Text::color);
    r.field("fontSize", &Text::fontSize);
    r.field("alignment", &Text::alignment);
}

void Text::SetText(std::string value) {
    // Setting the same text again, say on each frame, ends here and emits nothing.
    if (value == m_text) return;
    m_text = std::move(value);
    Engine& e = engine();
    // The trace reads m_text because value has already been moved from.
    if (!e.building() && e.trace().enabled())
        e.trace().Emit("text", {{"object", gameObject().name}, {"value", m_text}});
}

} // namespace tk
