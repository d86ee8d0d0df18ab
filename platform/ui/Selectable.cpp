/*
 * Keeps whether an element takes presses, tracing changes made outside scene building, and asks
 * the UI system for the pressed state instead of storing a copy.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/ui/UiSystem.h"

namespace tk {

TK_COMPONENT(Selectable) {
    r.property("interactable", &Selectable::SetInteractable);
    r.field("showsChoice", &Selectable::showsChoice);
}

void Selectable::SetInteractable(bool value) {
    if (value == m_interactable) return;
    m_interactable = value;
    Engine& e = engine();
    if (!e.building() && e.trace().enabled())
        e.trace().Emit("interactable", {{"object", gameObject().name}, {"value", value}});
}

bool Selectable::pressed() const {
    // Without a UI system the element simply reads as not pressed.
    const UiSystem* ui = engine().findService<UiSystem>();
    return ui && ui->isPressed(*this);
}

void Selectable::Awake() {
    engine().service<UiSystem>();
}

} // namespace tk
