/*
 * Limits each vibration request, drops empty ones uncounted, then counts, traces and forwards the
 * rest.
 */
#include "platform/audio/Haptics.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"

namespace tk {

void Haptics::Pulse(float strength, int milliseconds) {
    strength = std::clamp(strength, 0.0f, 1.0f);
    milliseconds = std::min(milliseconds, kLongestPulse);
    if (strength <= 0 || milliseconds <= 0) return;
    ++m_pulses;
    Trace& trace = m_engine.trace();
    // Only the trace is rounded: 0.456 is written as 0.46, while the device gets 0.456.
    if (trace.enabled())
        trace.Emit("haptic",
                   {{"strength", std::round(strength * 100.0) / 100.0}, {"ms", int64_t{milliseconds}}});
    if (m_backend) m_backend->Pulse(strength, milliseconds);
}

} // namespace tk
