/*
 * Plays two animator states in turn, the second from a sequence begun by Start.
 */
#include "game/stations/Anim_Welding.h"

#include "platform/anim/Animator.h"
#include "platform/core/Reflect.h"

namespace tk {

TK_COMPONENT(Anim_Welding) {
    r.field("anim", &Anim_Welding::anim);
    r.field("anim2", &Anim_Welding::anim2);
    r.op("Walk_Free", &Anim_Welding::Walk_Free);
}

void Anim_Welding::Start() {
    GetComponent<Animator>()->Play(anim);
    // The 3 s count from the start, not from the end of `anim`, whose length is not looked at.
    StartSequence(Walk_Free(3));
}

Sequence Anim_Welding::Walk_Free(float delay) {
    co_await WaitForSeconds(delay);
    GetComponent<Animator>()->Play(anim2);
}

} // namespace tk
