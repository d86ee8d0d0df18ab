#pragma once
// Switches its object off (or destroys it) a set time after each activation, for interface objects
// that vanish by themselves. Switching the object off early ends the wait; the next activation
// starts a fresh one.

#include "platform/core/Component.h"

namespace tk {

class DisableMe : public Component {
public:
    bool destroy = false; ///< true: destroy the object; false: only switch it off
    float time = 0;       ///< seconds of scaled game time after each activation (hides Component::time())

    void OnEnable() override;
    /// Waits `time`, then destroys or switches off the object.
    Sequence Disable();
};

} // namespace tk
