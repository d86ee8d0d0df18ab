#include "platform/vehicle/TrailerHitch.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/physics/PlaneMath.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehiclePhysics.h"

namespace tk {

namespace {

constexpr float kDegToRad = 0.017453292519943f;

// A point given in an object's own axes (unscaled), in world space on the plane, for the object's
// heading `yaw`.
Vector3 PlanePoint(const Transform& t, float yaw, Vector3 local) {
    Vector3 p = t.position() + plane::Right(yaw) * local.x + plane::Forward(yaw) * local.z;
    return {p.x, 0, p.z};
}

Vector3 PlanePoint(const Transform& t, Vector3 local) {
    return PlanePoint(t, plane::Yaw(t.rotation()), local);
}

} // namespace

TrailerHitch::~TrailerHitch() {
    Unhitch();
}

Rigidbody* TrailerHitch::trailerBody() const {
    return m_body.Of(&gameObject());
}

bool TrailerHitch::JointAlive() const {
    // Box2D ends a joint with either body; then the Rigidbody is gone or holds another body.
    if (!m_rt.joint) return false;
    Rigidbody* t = truck.get();
    Rigidbody* own = m_rt.trailer.get();
    return t && own && t->box2dBody() == m_rt.truckBody && own->box2dBody() == m_rt.trailerBody;
}

bool TrailerHitch::hitched() const {
    return JointAlive();
}

Vector3 TrailerHitch::TruckHitchPoint() const {
    Rigidbody* t = truck.get();
    return t ? PlanePoint(t->transform(), truckAnchor) : Vector3{};
}

Vector3 TrailerHitch::TrailerHitchPoint() const {
    return PlanePoint(transform(), anchor);
}

void TrailerHitch::OnEnable() {
    // Dereferenced here once, so that a missing truck is reported (with this field's name) once.
    if (auto vehicle = truck->GetComponent<VehiclePhysics>()) {
        vehicle->AddTrailer(*this);
        m_rt.vehicle = vehicle;
    }
    Hitch();
}

void TrailerHitch::OnDisable() {
    if (VehiclePhysics* v = m_rt.vehicle.get()) v->RemoveTrailer(*this);
    m_rt.vehicle = nullptr;
    Unhitch();
}

void TrailerHitch::BringBack(float yaw) {
    Vector3 gap = TruckHitchPoint() - PlanePoint(transform(), yaw, anchor);
    if (gap.magnitude() <= snapDistance) return;
    transform().SetPosition(transform().position() + gap);
    if (Rigidbody* own = trailerBody()) own->SetVelocity(truck->velocity());
}

void TrailerHitch::Hitch() {
    if (JointAlive()) return;
    m_rt.joint = nullptr;
    Rigidbody* t = truck.get();
    Rigidbody* own = trailerBody();
    if (!t || !own || !t->box2dBody() || !own->box2dBody() || !t->isActiveAndEnabled()) return;
    if (t->box2dBody() == own->box2dBody()) {
        // The physics takes no joint from a body to itself; the scene check refuses such a field.
        if (!m_rt.selfReported)
            engine().log().Error("TrailerHitch on '" + gameObject().name +
                                 "': \"truck\" is the trailer's own body; not hitched");
        m_rt.selfReported = true;
        return;
    }
    BringBack(plane::Yaw(transform().rotation()));
    own->SetPosition(own->position()); // the trailer's body takes its transform before the joint is made
    b2RevoluteJointDef def;
    def.bodyA = t->box2dBody();
    def.bodyB = own->box2dBody();
    def.localAnchorA.Set(truckAnchor.x, truckAnchor.z);
    def.localAnchorB.Set(anchor.x, anchor.z);
    def.referenceAngle = 0; // straight behind
    def.enableLimit = true;
    float limit = std::clamp(maxAngle, 0.0f, 179.0f) * kDegToRad;
    def.lowerAngle = -limit;
    def.upperAngle = limit;
    def.collideConnected = false;
    m_rt.joint = def.bodyA->GetWorld()->CreateJoint(&def);
    m_rt.truckBody = def.bodyA;
    m_rt.trailerBody = def.bodyB;
    m_rt.trailer = own;
}

void TrailerHitch::Unhitch() {
    if (JointAlive()) m_rt.joint->GetBodyA()->GetWorld()->DestroyJoint(m_rt.joint);
    m_rt.joint = nullptr;
    m_rt.truckBody = nullptr;
    m_rt.trailerBody = nullptr;
    m_rt.trailer = nullptr;
}

void TrailerHitch::FixedUpdate() {
    Rigidbody* t = truck.get();
    Rigidbody* own = trailerBody();
    if (!t || !own) return;
    if (!JointAlive()) {
        Hitch();
        if (!JointAlive()) return;
    }
    // The heading is read once: bringing the trailer back moves it without turning it.
    float yaw = plane::Yaw(transform().rotation());
    BringBack(yaw);
    // A sleeping trailer stands still and has no slip to take; an impulse would wake it (and the truck
    // through the joint) every step, so that the two never rested.
    if (own->isKinematic || own->isSleeping()) return;

    // Sideways grip at the axle: take a share of the axle's sideways speed with an impulse sized
    // for the trailer's effective mass there, so that it never overshoots.
    float dt = time().deltaTime();
    Vector3 across = plane::Right(yaw);
    Vector3 at = PlanePoint(transform(), yaw, axle);
    float slip = Vector3::Dot(own->pointVelocity(at), across);
    Vector3 arm = at - plane::Flat(own->worldCenterOfMass());
    float armCross = arm.x * across.z - arm.z * across.x;
    float invMass = 1 / std::max(own->mass.get(), 1e-3f);
    float inertia = own->inertia();
    float invEffective = invMass + (inertia > 0 ? armCross * armCross / inertia : 0);
    float impulse = -slip * std::min(1.0f, lateralGrip * dt) / invEffective;
    float limit = own->mass * maxLateralAcceleration * dt;
    impulse = std::clamp(impulse, -limit, limit);
    own->AddForceAtPosition(across * impulse, at, ForceMode::Impulse);
}

TK_COMPONENT(TrailerHitch) {
    r.field("truck", &TrailerHitch::truck);
    r.field("truckAnchor", &TrailerHitch::truckAnchor);
    r.field("anchor", &TrailerHitch::anchor);
    r.field("axle", &TrailerHitch::axle);
    r.field("maxAngle", &TrailerHitch::maxAngle);
    r.field("lateralGrip", &TrailerHitch::lateralGrip);
    r.field("maxLateralAcceleration", &TrailerHitch::maxLateralAcceleration);
    r.field("snapDistance", &TrailerHitch::snapDistance);
}

} // namespace tk
