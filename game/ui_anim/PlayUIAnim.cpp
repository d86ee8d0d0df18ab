/*
 * Waits `delay` seconds after the start, then toggles the UiTween on the same object, which must
 * have one.
 */
#include "game/ui_anim/PlayUIAnim.h"

#include "platform/core/Reflect.h"
#include "platform/ui/UiTween.h"

namespace tk {

TK_COMPONENT(PlayUIAnim) {
    r.field("delay", &PlayUIAnim::delay);
    r.op("PlayAnim", &PlayUIAnim::PlayAnim);
}

void PlayUIAnim::Start() {
    Invoke(&PlayUIAnim::PlayAnim, delay);
}

void PlayUIAnim::PlayAnim() {
    GetComponent<UiTween>()->Toggle();
}

} // namespace tk
