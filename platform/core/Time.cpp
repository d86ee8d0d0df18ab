/*
 * Advances real, scaled and fixed time from the frame lengths passed in; BeginFrame must come
 * before the frame's NextFixedStep calls.
 */
#include "platform/core/Time.h"

#include <algorithm>

namespace tk {

namespace {
// Frame times are sums of binary fractions; this keeps 0.02 steps from slipping a frame.
constexpr double kTimeEpsilon = 1e-7;
} // namespace

void Time::SetTimeScale(float scale) {
    scale = std::max(0.0f, scale);
    ++m_timeScaleWrites;
    if (scale == m_timeScale) return;
    m_timeScale = scale;
    if (onTimeScaleChanged) onTimeScaleChanged(scale);
}

void Time::BeginFrame(double realSeconds) {
    realSeconds = std::max(0.0, realSeconds);
    ++m_frameCount;
    m_unscaledDeltaTime = static_cast<float>(realSeconds);
    m_realtime += realSeconds;
    // The cap comes before the scale: a 1 s frame at scale 2 adds about 0.67 s.
    m_frameDelta = std::min(static_cast<float>(realSeconds), maximumDeltaTime) * m_timeScale;
    m_deltaTime = m_frameDelta;
    m_time += m_frameDelta;
}

bool Time::NextFixedStep() {
    if (m_timeScale <= 0) return false;
    // The remainder carries over: from zero, 0.05 s runs two steps and leaves 0.01 s.
    if (m_fixedTime + fixedDeltaTime > m_time + kTimeEpsilon) return false;
    m_fixedTime += fixedDeltaTime;
    return true;
}

} // namespace tk
