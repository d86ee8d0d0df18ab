#include "platform/ui/Button.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"

namespace tk {

TK_COMPONENT_BASE(Button, Selectable) {
    r.field("onClick", &Button::onClick);
}

void Button::OnPointerUp(Vector2 /*position*/, bool over) {
    if (over) Click();
}

void Button::Click() {
    if (!interactable() || !isActiveAndEnabled()) return;
    onClick.Invoke(engine());
}

} // namespace tk
