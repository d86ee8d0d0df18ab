/*
 * Copies the component's nodeGraph flag into the shared DebugLines service on enabling and sets it
 * to false on disabling, if that service is still found.
 */
#include "platform/render/DebugOverlay.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/render/DebugLines.h"

namespace tk {

TK_COMPONENT(DebugOverlay) {
    r.field("nodeGraph", &DebugOverlay::nodeGraph);
    r.op("Toggle", &DebugOverlay::Toggle);
}

void DebugOverlay::Apply() {
    engine().service<DebugLines>().nodeGraph = nodeGraph;
}

void DebugOverlay::OnDisable() {
    if (DebugLines* lines = engine().findService<DebugLines>()) lines->nodeGraph = false;
}

} // namespace tk
