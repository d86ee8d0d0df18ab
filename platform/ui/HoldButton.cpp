/*
 * Passes a press and a release to separate binding lists, walking each list by hand because the
 * bool must go to every binding in place of its own argument.
 */
#include "platform/ui/HoldButton.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"

namespace tk {

TK_COMPONENT_BASE(HoldButton, Selectable) {
    r.field("onPress", &HoldButton::onPress);
    r.field("onRelease", &HoldButton::onRelease);
}

void HoldButton::OnPointerDown(Vector2 /*position*/) {
    for (const Binding& b : onPress.calls)
        b.Invoke(engine(), BindArg{true});
}

void HoldButton::OnPointerUp(Vector2 /*position*/, bool /*over*/) {
    for (const Binding& b : onRelease.calls)
        b.Invoke(engine(), BindArg{false});
}

} // namespace tk
