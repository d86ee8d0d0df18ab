/*
 * Plays the worker's first state, then runs a timed sequence that changes the Animator's booleans
 * and m_welding in the same steps.
 */
#include "game/stations/Anim_Walk.h"

#include "platform/anim/Animator.h"
#include "platform/core/Reflect.h"

namespace tk {

TK_COMPONENT(Anim_Walk) {
    r.field("anim", &Anim_Walk::anim);
    r.op("Walk_Free", &Anim_Walk::Walk_Free);
}

void Anim_Walk::Start() {
    GetComponent<Animator>()->Play(anim);
    StartSequence(Walk_Free(4.5f));
}

// With the 4.5 s passed by Start, m_welding is true from 4.5 s to 13.5 s.
Sequence Anim_Walk::Walk_Free(float delay) {
    co_await WaitForSeconds(delay);
    GetComponent<Animator>()->SetBool("welding", true);
    m_welding = true;
    co_await WaitForSeconds(9);
    GetComponent<Animator>()->SetBool("death", true);
    m_welding = false;
}

} // namespace tk
