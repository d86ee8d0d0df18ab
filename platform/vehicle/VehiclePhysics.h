#pragma once
// Drives a truck's Rigidbody (on the same object) from normalised inputs as a top-down heavy truck:
// engine pull that fades toward the top speed, brakes, rolling and air resistance, steering whose
// lock narrows with speed and that turns only a moving truck, and tyre grip that stops sideways
// sliding. Trailers hitched to the truck (TrailerHitch) are pulled and braked with it. Backing up with
// the wheel near the middle, the truck steers itself to keep its trailer in line (a trailer pushed
// backward folds up otherwise, as a real one does without a driver's counter-steering).

#include <vector>

#include "platform/core/CachedComponent.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tk {

class Rigidbody;
class TrailerHitch;

class VehiclePhysics : public Component {
public:
    /// The defaults of the tuning a driver steers by (PathFollower's VehicleLimits reads them).
    static constexpr float kTopSpeed = 25, kWheelBase = 4.5f, kMaxSteerAngle = 30, kMinSteerAngle = 6;

    // Tuning; world units, seconds, degrees.
    float topSpeed = kTopSpeed;           ///< forward, units/s
    float boostTopSpeed = 30;             ///< forward while `boost` is held
    float reverseTopSpeed = 6;            ///< backward
    float engineAcceleration = 4;         ///< pull at low speed, units/s²
    float boostAcceleration = 5.5f;       ///< pull at low speed while boosting
    float reverseAcceleration = 2.5f;     ///< pull in reverse
    float powerFade = 2;                  ///< the pull fades to 0 over this many units/s below the top speed
    float brakeDeceleration = 9;          ///< full brake, units/s²
    float handBrakeDeceleration = 6;      ///< full hand brake
    float rollingResistance = 0.3f;       ///< units/s², always against the motion
    float airResistance = 0.0008f;        ///< times speed², units/s² per (unit/s)²
    float wheelBase = kWheelBase;         ///< front to rear axle, units
    float maxSteerAngle = kMaxSteerAngle; ///< wheel lock at standstill, degrees
    float minSteerAngle = kMinSteerAngle; ///< wheel lock at top speed, degrees
    float maxLateralAcceleration = 6;     ///< the grip limit of a turn, units/s²
    float lateralGrip = 10;               ///< share of sideways speed the tyres take per second
    float steerResponse = 5;              ///< how fast the turn follows the wheel, 1/s
    float handBrakeGrip = 0.3f;           ///< share of grip left at full hand brake
    float throttleRise = 2; ///< 1/s: the accelerator used rises toward the pedal at this rate (falls at once)
    float launchPull = 0.6f;     ///< share of the pull at a standstill, a gentle start ...
    float launchSpeed = 4;       ///< ... rising to the full pull by this speed, units/s
    float payloadPull = 0.1f;    ///< share of the pull a full payload takes away
    float payload = 0;           ///< what the rig carries, 0 (empty) .. 1 (full); the game sets it
    float reverseAssist = 0.05f; ///< backing up with the wheel near the middle: wheel per degree of trailer
                                 ///< fold, keeping it in line; 0 off

    bool boost = false; ///< boost held: a higher top speed and a stronger pull

    /// Accelerator, 0..1 (clamped).
    void SetAccelerator(float value);
    /// Brake, 0..1 (clamped). Held at a standstill with no accelerator it drives backward.
    void SetBrake(float value);
    /// Steering, -1 (full left) .. 1 (full right) (clamped).
    void SetSteering(float value);
    /// Hand brake, 0..1 (clamped): brakes and loosens the grip, for sliding turns.
    void SetHandBrake(float value);
    /// Yaw input, -1..1 (clamped). Kept for air control; a truck on the ground ignores it.
    void SetYaw(float value);
    /// Pitch input, -1..1 (clamped). Kept for air control; a truck on the ground ignores it.
    void SetPitch(float value);

    /// The inputs as last set (after clamping).
    [[nodiscard]] float accelerator() const { return m_accelerator; }
    [[nodiscard]] float brake() const { return m_brake; }
    [[nodiscard]] float steering() const { return m_steering; }
    [[nodiscard]] float handBrake() const { return m_handBrake; }
    [[nodiscard]] float yaw() const { return m_yaw; }
    [[nodiscard]] float pitch() const { return m_pitch; }
    /// Signed speed along the truck's heading, units/s (negative in reverse).
    [[nodiscard]] float forwardSpeed() const;

    /// Registers a trailer that the engine pulls and that brakes with the truck (TrailerHitch calls it).
    void AddTrailer(TrailerHitch& hitch);
    /// Forgets a trailer (TrailerHitch calls it when it unhitches).
    void RemoveTrailer(TrailerHitch& hitch);

    /// Reports a missing Rigidbody once.
    void Start() override;
    /// Drives the body for this physics step; does nothing while the body is kinematic.
    void FixedUpdate() override;

private:
    [[nodiscard]] Rigidbody* Body() const;
    mutable CachedComponent<Rigidbody> m_body;
    /// The truck's heading (plane::Yaw) for the rotation it was read from: asked several times a frame.
    [[nodiscard]] float Heading() const;
    mutable Quaternion m_headingOf;
    mutable float m_heading = 0;
    mutable bool m_headingKept = false;
    [[nodiscard]] float Resistance(float speed) const;
    /// The wheel the reverse assist adds for a truck heading `heading` (radians), -1..1.
    [[nodiscard]] float ReverseAssist(float heading) const;
    /// Slows `along` (units/s) by `against` * dt (units/s²) without turning it round.
    [[nodiscard]] static float SlowDown(float along, float against, float dt);

    // The hitched trailers (they register themselves) and the turn in progress; a copy of the truck
    // starts without either.
    struct Runtime {
        Runtime() = default;
        Runtime(const Runtime&) {}
        Runtime& operator=(const Runtime&) = delete;
        std::vector<Ref<TrailerHitch>> trailers;
        float turnRate = 0; ///< radians per second about world y
    };

    float m_accelerator = 0;
    float m_throttle = 0; ///< the accelerator as the engine has it, rising toward m_accelerator
    float m_brake = 0;
    float m_steering = 0;
    float m_handBrake = 0;
    float m_yaw = 0;
    float m_pitch = 0;
    Runtime m_rt;
};

} // namespace tk
