/*
 * Starts a timed wait at each enable; when it ends, the object is destroyed or only switched off,
 * as `destroy` says.
 */
#include "game/ui_anim/DisableMe.h"

#include "platform/core/Reflect.h"

namespace tk {

TK_COMPONENT(DisableMe) {
    r.field("destroy", &DisableMe::destroy);
    r.field("time", &DisableMe::time);
    r.op("Disable", &DisableMe::Disable);
}

void DisableMe::OnEnable() {
    StartSequence(Disable());
}

Sequence DisableMe::Disable() {
    co_await WaitForSeconds(time);
    if (destroy)
        Destroy(gameObject());
    else
        gameObject().SetActive(false);
}

} // namespace tk
