/*
 * Invokes the configured actions on disable, except when the object is already being destroyed.
 */
#include "game/level/WhenSwitchedOff.h"

#include "platform/core/Reflect.h"

namespace tk {

TK_COMPONENT(WhenSwitchedOff) {
    r.field("actions", &WhenSwitchedOff::actions);
}

void WhenSwitchedOff::OnDisable() {
    if (isDestroying()) return;
    actions.Invoke(engine());
}

} // namespace tk
