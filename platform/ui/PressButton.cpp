/*
 * Runs one event list on press and another on release; Invoke gets no argument here, so nothing
 * overrides the bindings' own.
 */
#include "platform/ui/PressButton.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"

namespace tk {

TK_COMPONENT_BASE(PressButton, Selectable) {
    r.field("onDown", &PressButton::onDown);
    r.field("onUp", &PressButton::onUp);
}

void PressButton::OnPointerDown(Vector2 /*position*/) {
    onDown.Invoke(engine());
}

void PressButton::OnPointerUp(Vector2 /*position*/, bool /*over*/) {
    onUp.Invoke(engine());
}

} // namespace tk
