/*
 * Keeps real, scaled and fixed time for a frame loop that calls BeginFrame first and then
 * NextFixedStep until it returns false. The scale setting and the list of stops together give the
 * factor in force, and listeners hear of a change in that factor alone.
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
    if (scale == m_timeScale) return;
    float before = timeScale();
    m_timeScale = scale;
    if (timeScale() != before && onTimeScaleChanged) onTimeScaleChanged(timeScale());
}

void Time::BeginStop(const void* holder) {
    if (HoldsStop(holder)) return;
    float before = timeScale();
    m_stops.push_back(holder);
    if (timeScale() != before && onTimeScaleChanged) onTimeScaleChanged(timeScale());
}

void Time::EndStop(const void* holder) {
    auto it = std::find(m_stops.begin(), m_stops.end(), holder);
    if (it == m_stops.end()) return;
    float before = timeScale();
    m_stops.erase(it);
    if (timeScale() != before && onTimeScaleChanged) onTimeScaleChanged(timeScale());
}

bool Time::HoldsStop(const void* holder) const {
    return std::find(m_stops.begin(), m_stops.end(), holder) != m_stops.end();
}

void Time::BeginFrame(double realSeconds) {
    realSeconds = std::max(0.0, realSeconds);
    ++m_frameCount;
    m_unscaledDeltaTime = static_cast<float>(realSeconds);
    m_realtime += realSeconds;
    // The cap comes before the scale: a 0.5 s frame at scale 0.5 advances game time by about 0.167
    // s.
    m_frameDelta = std::min(static_cast<float>(realSeconds), maximumDeltaTime) * timeScale();
    m_deltaTime = m_frameDelta;
    m_time += m_frameDelta;
}

bool Time::NextFixedStep() {
    if (timeScale() <= 0) return false;
    // With 0.05 s of scaled time, two steps run and the remaining 0.01 s counts towards the next
    // frame.
    if (m_fixedTime + fixedDeltaTime > m_time + kTimeEpsilon) return false;
    m_fixedTime += fixedDeltaTime;
    return true;
}

} // namespace tk
