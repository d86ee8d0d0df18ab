/*
 * Each frame takes the frame's time off the remaining seconds, rewrites the display from what is
 * left and ends the countdown once less than a second remains.
 */
#include "game/level/Timer.h"

#include <cstdint>
#include <string>

#include "game/level/ClockFormat.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"

namespace tk {

TK_COMPONENT(Timer) {
    r.required("TimerText", &Timer::TimerText);
    r.field("Level_clockTime", &Timer::Level_clockTime);
    r.field("allowTimer", &Timer::allowTimer);
}

void Timer::Update() {
    if (!allowTimer) return;
    if (Level_clockTime > 0) Level_clockTime -= time().deltaTime();
    // The cast drops the fraction, so 125.7 becomes 125, then 2 minutes and 5 seconds, shown as
    // 02:05. A last step slightly below zero, such as -0.02, also becomes 0.
    auto t = static_cast<int32_t>(Level_clockTime);
    int32_t minutes = t / 60;
    int32_t seconds = t % 60;
    log().Info("Minutes:" + std::to_string(minutes) + " Seconds:" + std::to_string(seconds));
    TimerText->GetComponent<Text>()->SetText(TwoDigits(long{minutes}) + ":" + TwoDigits(long{seconds}));
    // The text was just written with whole seconds 0, so a stopped timer stays at 00:00.
    if (Level_clockTime < 1) allowTimer = false;
}

} // namespace tk
