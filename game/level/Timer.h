#pragma once
// A display-only level countdown: shows the remaining time as MM:SS on `TimerText` and stops at zero
// without consequence. Counts scaled game time, so it stands still while game time is stopped.

#include "platform/core/Component.h"

namespace tk {

class Timer : public Component {
public:
    Ref<GameObject> TimerText; ///< the object whose UI text shows the countdown
    float Level_clockTime = 0; ///< remaining seconds
    bool allowTimer = false;   ///< the countdown runs while true

    void Update() override;
};

} // namespace tk
