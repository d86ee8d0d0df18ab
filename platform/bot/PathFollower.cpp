#include "platform/bot/PathFollower.h"

#include <algorithm>
#include <cmath>

namespace tk {

namespace {
constexpr float kDegToRad = 0.01745329252f;
constexpr float kPlanAhead = 150; // units of route the speed plan looks at: braking from a highway's speed
constexpr float kLag = 0.25f;     // seconds from the bot's wheel to the vehicle's turn
} // namespace

void PathFollower::SetRoute(Route route) {
    m_route = std::move(route);
    m_s = 0;
    m_wanted = 0;
}

DriveInput PathFollower::Update(const VehicleState& vehicle, const VehicleLimits& limits, float speedCap,
                                float turnFloor) {
    DriveInput in;
    if (m_route.empty()) return in;
    float v = vehicle.speed;
    float speed = std::fabs(v);
    PlanePoint f = vehicle.forward;
    PlanePoint right{f.y, -f.x};
    // Pursuit from the rear axle, where the bicycle model turns, where it will be once the wheel
    // and the vehicle have followed (they lag a few tenths of a second).
    PlanePoint ahead = f * (v * kLag);
    PlanePoint rear = vehicle.position - f * (limits.wheelBase * 0.5f) + ahead;
    // Progress is the vehicle's own place, so that a stop puts the vehicle on the goal.
    m_s = std::max(m_s, m_route.Project(vehicle.position + ahead, std::max(0.0f, m_s - 2), 25));

    float lookahead = std::max(3.5f, std::clamp(3.5f + 0.55f * speed, 5.0f, 15.0f) + m_bias);
    PlanePoint target = m_route.PointAt(m_s + lookahead);
    float left = m_route.length() - m_s;
    if (m_s + lookahead > m_route.length()) {
        // Past the end: aim beyond it along the last leg, so the vehicle settles on its line.
        size_t n = m_route.points.size();
        PlanePoint d = m_route.points[n - 1] - m_route.points[n - 2];
        float len = std::hypot(d.x, d.y);
        if (len > 1e-4f) target = m_route.points[n - 1] + d * ((m_s + lookahead - m_route.length()) / len);
    }
    PlanePoint to = target - rear;
    float alpha = std::atan2(to.x * right.x + to.y * right.y, to.x * f.x + to.y * f.y);
    float dist = std::max(1.0f, std::hypot(to.x, to.y));
    float wheel = std::atan(2 * limits.wheelBase * std::sin(alpha) / dist);
    float share = std::clamp(speed / std::max(limits.topSpeed, 1.0f), 0.0f, 1.0f);
    float lock = (limits.maxSteerAngle + (limits.minSteerAngle - limits.maxSteerAngle) * share) * kDegToRad;
    in.steer = std::clamp(wheel / std::max(lock, 1e-3f), -1.0f, 1.0f);

    // The speed wanted here: every limit ahead, reached by braking at a comfortable rate.
    // Between two points the faster of their limits holds (a slow point is a curve or an end).
    float wanted = INFINITY, behind = 0;
    for (size_t i = 0; i < m_route.points.size(); ++i) {
        float toPoint = m_route.along[i] - m_s;
        float limit = m_route.speed[i];
        if (toPoint < 0) {
            behind = limit;
            continue;
        }
        if (!std::isfinite(wanted)) wanted = std::max(behind, limit);
        wanted = std::min(wanted, std::sqrt(limit * limit + 2 * kComfortBrake * toPoint));
        if (toPoint > kPlanAhead) break;
    }
    if (!std::isfinite(wanted)) wanted = m_route.speed.back();
    // Far off the line or pointing away: slow down to turn onto it.
    wanted = std::min(wanted, std::max(turnFloor, 14.0f * (1 - std::fabs(alpha) / 1.6f)));
    wanted = std::min(wanted, speedCap);
    if (left < 0.5f) wanted = std::min(wanted, m_route.speed.back());
    m_wanted = wanted;

    float error = wanted - v;
    if (wanted < 0.3f && speed < 1.0f) {
        in.handBrake = 1; // held still: the brake pedal would reverse a standing vehicle
    } else if (error > -0.3f) {
        in.accel = std::clamp(0.2f + 0.35f * error, 0.0f, 1.0f);
    } else if (error < -0.8f) {
        in.brake = std::clamp(-0.25f * error, 0.0f, 1.0f);
        if (speed < 1.0f) {
            in.brake = 0;
            in.handBrake = 1;
        }
    }
    return in;
}

} // namespace tk
