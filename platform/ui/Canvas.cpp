#include "platform/ui/Canvas.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/ui/UiSystem.h"

namespace tk {

TK_COMPONENT(Canvas) {
    r.field("sortingOrder", &Canvas::sortingOrder);
}

void Canvas::Awake() {
    engine().service<UiSystem>(); // a canvas on screen means presses are routed from now on
}

} // namespace tk
