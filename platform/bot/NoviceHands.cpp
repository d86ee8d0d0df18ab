#include "platform/bot/NoviceHands.h"

#include <algorithm>
#include <cmath>

namespace tk {

void NoviceHands::Begin(uint64_t seed) {
    m_random.Seed(seed * 2654435761u + 17);
    m_reaction = m_random.Range(0.3f, 0.6f);
    m_wheelRate = m_random.Range(6.0f, 9.0f);
    m_damping = m_random.Range(0.45f, 0.65f);
    m_burstOn = m_random.Range(0.7f, 1.4f);
    m_burstOff = m_random.Range(0.3f, 0.7f);
    Release();
}

void NoviceHands::Release() {
    m_seen.clear();
    m_wheel = m_wheelSpeed = 0;
    m_pressing = false;
    m_burstUntil = 0;
}

float NoviceHands::NextTurnError() {
    return m_random.Range(-kMostTurnError, kMostTurnError);
}

DriveInput NoviceHands::Drive(const DriveInput& wanted, float speed, float wantedSpeed, double now,
                              float dt) {
    // What the eyes saw a reaction time ago is what the hands do now.
    m_seen.push_back({now, wanted});
    while (m_seen.size() > 1 && m_seen[1].at <= now - m_reaction)
        m_seen.pop_front();
    const DriveInput& seen = m_seen.front().input;

    DriveInput out;
    // The wheel: a spring toward the meant position, too little damped, so it overshoots.
    if (dt > 0) {
        float pull =
            m_wheelRate * m_wheelRate * (seen.steer - m_wheel) - 2 * m_damping * m_wheelRate * m_wheelSpeed;
        m_wheelSpeed += pull * dt;
        m_wheel = std::clamp(m_wheel + m_wheelSpeed * dt, -1.0f, 1.0f);
    }
    out.steer = m_wheel;
    out.handBrake = seen.handBrake;
    out.brake = seen.brake;
    Throttle(seen, speed, wantedSpeed, now, out);
    return out;
}

void NoviceHands::Throttle(const DriveInput& seen, float speed, float wantedSpeed, double now,
                           DriveInput& out) {
    // The accelerator floored and let go in turns, never dosed.
    if (seen.accel <= 0 || seen.brake > 0 || seen.handBrake > 0) {
        m_pressing = false;
        return;
    }
    if (now >= m_burstUntil) {
        // Well below the speed wanted the foot comes off only briefly.
        bool below = speed < wantedSpeed - 1.5f;
        m_pressing = !m_pressing;
        float mean = m_pressing ? m_burstOn : m_burstOff * (below ? 0.5f : 1.0f);
        m_burstUntil = now + m_random.Range(0.6f, 1.4f) * mean;
    }
    out.accel = m_pressing && speed < wantedSpeed - 0.3f ? 1.0f : 0.0f;
}

} // namespace tk
