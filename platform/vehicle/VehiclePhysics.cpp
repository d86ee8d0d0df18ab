#include "platform/vehicle/VehiclePhysics.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/physics/PlaneMath.h"
#include "platform/physics/Rigidbody.h"
#include "platform/values/SameBits.h"
#include "platform/vehicle/TrailerHitch.h"

namespace tk {

namespace {

constexpr float kDegToRad = 0.017453292519943f;
// Slower than this (units/s) the truck counts as standing: the brake turns into reverse and the
// accelerator into forward drive.
constexpr float kStandstill = 0.3f;
constexpr float kPi = 3.14159265358979f;
// Slower than these (units/s, radians/s; under Box2D's own sleep speeds) with no pedal pressed, a body
// is at rest: its velocity is left alone so that it falls asleep, which any velocity set, however
// small, would keep from happening.
constexpr float kRestSpeed = 0.005f;
constexpr float kRestTurn = 0.01f;
constexpr float kAssistedWheel = 0.25f; // the reverse assist works while the wheel is this near the middle
constexpr float kMostAssist = 0.8f;     // the most wheel it adds

float Clamped(float value, float lo, float hi) {
    return std::isfinite(value) ? std::clamp(value, lo, hi) : 0.0f;
}

float Fade(float headroom, float band) {
    return band > 0 ? std::clamp(headroom / band, 0.0f, 1.0f) : (headroom > 0 ? 1.0f : 0.0f);
}

} // namespace

void VehiclePhysics::SetAccelerator(float value) {
    m_accelerator = Clamped(value, 0, 1);
}
void VehiclePhysics::SetBrake(float value) {
    m_brake = Clamped(value, 0, 1);
}
void VehiclePhysics::SetSteering(float value) {
    m_steering = Clamped(value, -1, 1);
}
void VehiclePhysics::SetHandBrake(float value) {
    m_handBrake = Clamped(value, 0, 1);
}
void VehiclePhysics::SetYaw(float value) {
    m_yaw = Clamped(value, -1, 1);
}
void VehiclePhysics::SetPitch(float value) {
    m_pitch = Clamped(value, -1, 1);
}

Rigidbody* VehiclePhysics::Body() const {
    return m_body.Of(&gameObject());
}

float VehiclePhysics::Heading() const {
    Quaternion q = transform().rotation();
    if (!m_headingKept || !SameBits(q, m_headingOf)) {
        m_heading = plane::Yaw(q);
        m_headingOf = q;
        m_headingKept = true;
    }
    return m_heading;
}

float VehiclePhysics::forwardSpeed() const {
    Rigidbody* rb = Body();
    if (!rb) return 0;
    return Vector3::Dot(rb->velocity(), plane::Forward(Heading()));
}

void VehiclePhysics::AddTrailer(TrailerHitch& hitch) {
    for (const Ref<TrailerHitch>& t : m_rt.trailers)
        if (t.get() == &hitch) return;
    m_rt.trailers.emplace_back(&hitch);
}

void VehiclePhysics::RemoveTrailer(TrailerHitch& hitch) {
    std::erase_if(m_rt.trailers, [&hitch](const Ref<TrailerHitch>& t) { return !t || t.get() == &hitch; });
}

void VehiclePhysics::Start() {
    if (!Body())
        log().Error("VehiclePhysics on '" + gameObject().name +
                    "' needs a Rigidbody on the same object; it drives nothing");
}

float VehiclePhysics::Resistance(float speed) const {
    // Rolling resistance eases in over the last half unit per second so that it never holds a truck.
    return rollingResistance * std::min(1.0f, speed / 0.5f) + airResistance * speed * speed;
}

float VehiclePhysics::ReverseAssist(float heading) const {
    // Only while the driver leaves the wheel near the middle: a turned wheel is meant.
    if (reverseAssist <= 0 || std::fabs(m_steering) > kAssistedWheel) return 0;
    for (const Ref<TrailerHitch>& hitch : m_rt.trailers) {
        const TrailerHitch* h = hitch.get();
        Rigidbody* trailer = h ? h->trailerBody() : nullptr;
        if (!h || !h->isActiveAndEnabled() || !h->hitched() || !trailer || trailer->isKinematic) continue;
        // The trailer folded to the right (its heading right of the cab's) comes back in line when the
        // backing cab steers left, which pushes the hitch left.
        float fold = std::remainder(plane::Yaw(trailer->rotation()) - heading, 2 * kPi) / kDegToRad;
        return std::clamp(-reverseAssist * fold, -kMostAssist, kMostAssist) *
               (1 - std::fabs(m_steering) / kAssistedWheel);
    }
    return 0;
}

float VehiclePhysics::SlowDown(float along, float against, float dt) {
    float stop = against * dt;
    return std::fabs(along) <= stop ? 0.0f : along - std::copysign(stop, along);
}

void VehiclePhysics::FixedUpdate() {
    Rigidbody* rb = Body();
    if (!rb || rb->isKinematic) { // held kinematic (something took the vehicle in): no driving
        m_rt.turnRate = 0;
        m_throttle = 0;
        return;
    }
    float dt = time().deltaTime();
    float heading = Heading();
    Vector3 forward = plane::Forward(heading);
    Vector3 right = plane::Right(heading);
    Vector3 v = rb->velocity();
    float along = Vector3::Dot(v, forward);
    float side = Vector3::Dot(v, right);
    float speed = std::fabs(along);

    // Trailers that roll behind: the engine pulls their mass too, through the hitch.
    float truckMass = std::max(rb->mass.get(), 1e-3f);
    float rigMass = truckMass;
    for (const Ref<TrailerHitch>& hitch : m_rt.trailers) {
        TrailerHitch* h = hitch.get();
        Rigidbody* trailer = h ? h->trailerBody() : nullptr;
        if (h && h->isActiveAndEnabled() && h->hitched() && trailer && !trailer->isKinematic)
            rigMass += std::max(trailer->mass.get(), 0.0f);
    }

    // Along the heading: the engine's pull, and the brakes and resistance, which may stop the truck
    // within a step but never turn it round.
    float top = boost ? boostTopSpeed : topSpeed;
    // The pull: gentler from a standstill and with a load on board, so that a start can be dosed.
    float launch =
        launchPull + (1 - launchPull) * std::clamp(along / std::max(launchSpeed, 0.1f), 0.0f, 1.0f);
    float pull = (boost ? boostAcceleration : engineAcceleration) * launch *
                 (1 - payloadPull * std::clamp(payload, 0.0f, 1.0f));
    // The engine takes the pedal up over a moment; letting go is at once.
    m_throttle =
        m_accelerator <= m_throttle ? m_accelerator : std::min(m_accelerator, m_throttle + throttleRise * dt);
    float drive = 0;
    float brakes = m_handBrake * handBrakeDeceleration;
    if (m_accelerator > 0) {
        if (along < -kStandstill)
            brakes += m_accelerator * brakeDeceleration; // the accelerator brakes a reversing truck
        else
            drive += m_throttle * pull * Fade(top - along, powerFade);
    }
    if (m_brake > 0) {
        if (along > kStandstill)
            brakes += m_brake * brakeDeceleration;
        else if (m_accelerator <= 0)
            drive -= m_brake * reverseAcceleration * Fade(reverseTopSpeed + along, powerFade);
    }
    float nextAlong = SlowDown(along + drive * (rigMass / truckMass) * dt, Resistance(speed) + brakes, dt);

    // Across the heading: the tyres take most of the sideways speed each step, up to their grip.
    float loose = 1 - (1 - handBrakeGrip) * m_handBrake;
    float gripShare = std::min(1.0f, lateralGrip * dt) * loose;
    float gripLimit = 1.5f * maxLateralAcceleration * dt * loose;
    float nextSide = side - std::clamp(side * gripShare, -gripLimit, gripLimit);

    // Turning: the rate a bicycle with this wheel base and lock would turn at this speed, within the
    // grip, followed with a little lag. A standing truck does not turn; the hand brake swings the
    // tail out.
    float lockShare = std::clamp(speed / std::max(topSpeed, 1.0f), 0.0f, 1.0f);
    float lock = (maxSteerAngle + (minSteerAngle - maxSteerAngle) * lockShare) * kDegToRad;
    float wheel = m_steering + (along < -kStandstill ? ReverseAssist(heading) : 0.0f);
    float turnRate = nextAlong * std::tan(std::clamp(wheel, -1.0f, 1.0f) * lock) / std::max(wheelBase, 0.1f);
    float gripRate = maxLateralAcceleration / std::max(std::fabs(nextAlong), 0.1f);
    turnRate = std::clamp(turnRate, -gripRate, gripRate) * (1 + 0.5f * m_handBrake);
    m_rt.turnRate += (turnRate - m_rt.turnRate) * std::min(1.0f, steerResponse * dt);

    bool pedal = m_accelerator > 0 || m_brake > 0;
    bool resting = !pedal && v.magnitude() < kRestSpeed && std::fabs(rb->angularVelocity().y) < kRestTurn &&
                   std::fabs(m_rt.turnRate) < kRestTurn;
    if (!resting) {
        rb->SetVelocity(forward * nextAlong + right * nextSide + Vector3{0, v.y, 0});
        rb->SetAngularVelocity({0, m_rt.turnRate, 0});
    }

    // Trailers brake and roll against the road like the truck; they are pulled through the hitch.
    for (const Ref<TrailerHitch>& hitch : m_rt.trailers) {
        TrailerHitch* h = hitch.get();
        Rigidbody* trailer = h ? h->trailerBody() : nullptr;
        if (!h || !h->isActiveAndEnabled() || !h->hitched() || !trailer || trailer->isKinematic) continue;
        Vector3 tv = trailer->velocity();
        if (!pedal && tv.magnitude() < kRestSpeed) continue; // at rest, left to fall asleep
        Vector3 tf = plane::Forward(plane::Yaw(trailer->rotation()));
        float trailerAlong = Vector3::Dot(tv, tf);
        float slowed = SlowDown(trailerAlong, Resistance(std::fabs(trailerAlong)) + brakes, dt);
        trailer->SetVelocity(tv + tf * (slowed - trailerAlong));
    }
}

TK_COMPONENT(VehiclePhysics) {
    r.field("topSpeed", &VehiclePhysics::topSpeed);
    r.field("boostTopSpeed", &VehiclePhysics::boostTopSpeed);
    r.field("reverseTopSpeed", &VehiclePhysics::reverseTopSpeed);
    r.field("engineAcceleration", &VehiclePhysics::engineAcceleration);
    r.field("boostAcceleration", &VehiclePhysics::boostAcceleration);
    r.field("reverseAcceleration", &VehiclePhysics::reverseAcceleration);
    r.field("powerFade", &VehiclePhysics::powerFade);
    r.field("brakeDeceleration", &VehiclePhysics::brakeDeceleration);
    r.field("handBrakeDeceleration", &VehiclePhysics::handBrakeDeceleration);
    r.field("rollingResistance", &VehiclePhysics::rollingResistance);
    r.field("airResistance", &VehiclePhysics::airResistance);
    r.field("wheelBase", &VehiclePhysics::wheelBase);
    r.field("maxSteerAngle", &VehiclePhysics::maxSteerAngle);
    r.field("minSteerAngle", &VehiclePhysics::minSteerAngle);
    r.field("maxLateralAcceleration", &VehiclePhysics::maxLateralAcceleration);
    r.field("lateralGrip", &VehiclePhysics::lateralGrip);
    r.field("steerResponse", &VehiclePhysics::steerResponse);
    r.field("handBrakeGrip", &VehiclePhysics::handBrakeGrip);
    r.field("throttleRise", &VehiclePhysics::throttleRise);
    r.field("launchPull", &VehiclePhysics::launchPull);
    r.field("launchSpeed", &VehiclePhysics::launchSpeed);
    r.field("payloadPull", &VehiclePhysics::payloadPull);
    r.field("payload", &VehiclePhysics::payload);
    r.field("reverseAssist", &VehiclePhysics::reverseAssist);
    r.field("boost", &VehiclePhysics::boost);
    // Values a truck cannot be driven with: one that cannot move, brake or steer makes its level
    // unwinnable, and a grip or response of 0 divides by nothing.
    r.check([](const ComponentFields& fields, const ComponentReport& report) {
        struct Range {
            const char* field;
            double low, high;
        };
        static constexpr Range kRanges[] = {
            {"topSpeed", 1, 1e3},
            {"boostTopSpeed", 1, 1e3},
            {"reverseTopSpeed", 0.1, 1e3},
            {"engineAcceleration", 0.1, 1e3},
            {"boostAcceleration", 0.1, 1e3},
            {"reverseAcceleration", 0.1, 1e3},
            {"powerFade", 0.01, 1e3},
            {"brakeDeceleration", 0.1, 1e3},
            {"handBrakeDeceleration", 0, 1e3},
            {"rollingResistance", 0, 1e2},
            {"airResistance", 0, 1},
            {"wheelBase", 0.5, 100},
            {"maxSteerAngle", 1, 80},
            {"minSteerAngle", 0, 80},
            {"maxLateralAcceleration", 0.1, 1e3},
            {"lateralGrip", 0, 1e3},
            {"steerResponse", 0.1, 1e3},
            {"handBrakeGrip", 0, 1},
        };
        for (const Range& range : kRanges) {
            auto it = fields.find(range.field);
            if (it == fields.end() || !it->second->isNumber()) continue;
            double v = it->second->asNumber();
            if (!(v >= range.low && v <= range.high))
                report(range.field,
                       std::string(range.field) + " lies in " + CheckNumber(range.low) + ".." +
                           CheckNumber(range.high) + ", got " + CheckNumber(v),
                       false);
        }
    });
    r.op("SetAccelerator", &VehiclePhysics::SetAccelerator);
    r.op("SetBrake", &VehiclePhysics::SetBrake);
    r.op("SetSteering", &VehiclePhysics::SetSteering);
    r.op("SetHandBrake", &VehiclePhysics::SetHandBrake);
}

} // namespace tk
