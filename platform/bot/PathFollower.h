#pragma once
// Follows a route by pure pursuit (a point a speed-dependent distance ahead on the route, steered at
// through the vehicle's own wheel base and lock) with speed control: the speed wanted ahead, braked to
// in time at a comfortable rate, the accelerator and brake from the difference.

#include "platform/bot/Route.h"
#include "platform/vehicle/VehiclePhysics.h"

namespace tk {

/// What the driver sees of the vehicle.
struct VehicleState {
    PlanePoint position; ///< the vehicle's origin, world x/z
    PlanePoint forward{0, 1};
    float speed = 0; ///< signed, along the heading, units/s
};

/// The steering geometry and limits of the vehicle, as its VehiclePhysics has them (its defaults
/// until read from the vehicle driven).
struct VehicleLimits {
    float wheelBase = VehiclePhysics::kWheelBase;         ///< units
    float maxSteerAngle = VehiclePhysics::kMaxSteerAngle; ///< degrees, at a standstill
    float minSteerAngle = VehiclePhysics::kMinSteerAngle; ///< degrees, at top speed
    float topSpeed = VehiclePhysics::kTopSpeed;           ///< units/s

    /// The limits of `vehicle` as tuned.
    [[nodiscard]] static VehicleLimits Of(const VehiclePhysics& vehicle) {
        return {vehicle.wheelBase, vehicle.maxSteerAngle, vehicle.minSteerAngle, vehicle.topSpeed};
    }
};

/// Pedal and wheel positions: steer -1..1 (right positive), accelerator, brake and hand brake 0..1.
struct DriveInput {
    float steer = 0, accel = 0, brake = 0, handBrake = 0;
};

class PathFollower {
public:
    void SetRoute(Route route);
    void Clear() {
        m_route = {};
        m_s = 0;
    }
    [[nodiscard]] bool active() const { return !m_route.empty(); }
    [[nodiscard]] const Route& route() const { return m_route; }
    /// Arc length reached along the route, units.
    [[nodiscard]] float progress() const { return m_s; }
    [[nodiscard]] float remaining() const { return m_route.length() - m_s; }

    /// The inputs for this frame; `speedCap` lowers the wanted speed (0 stops: someone in the way);
    /// sharp turns slow the vehicle down to `turnFloor` at least.
    DriveInput Update(const VehicleState& vehicle, const VehicleLimits& limits, float speedCap,
                      float turnFloor = 3);
    /// Moves the point pursued `units` further along the route (negative: nearer), within reason: a
    /// driver who starts turns early cuts them, one who starts late runs wide.
    void SetBias(float units) { m_bias = units; }
    /// The speed wanted at the vehicle's place on the route, units/s (after the last Update).
    [[nodiscard]] float wantedSpeed() const { return m_wanted; }

    /// Deceleration the speed plan brakes at, units/s².
    static constexpr float kComfortBrake = 2.5f;

private:
    Route m_route;
    float m_s = 0;
    float m_wanted = 0;
    float m_bias = 0;
};

} // namespace tk
