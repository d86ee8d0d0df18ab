/*
 * Passes velocity, force and pose calls on to the Box2D body the physics world keeps for this
 * component. World x and z map to Box2D's x and y, and turning changes sign on the way in and out.
 * Calls check for a kinematic or absent body before touching it, since the body pointer is null
 * while out of the world. Pose is read from the transform, not the body, so setters write the
 * transform first and then have the world copy it across.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include <box2d/box2d.h>

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PlaneMath.h"
#include "platform/physics/WatchedFieldTraits.h"

namespace tk {

namespace {
// World z becomes Box2D's y and height is dropped. Box2D's positive angle therefore turns +x
// toward +z, opposite to positive yaw, hence the minus signs on angular values below.
b2Vec2 ToB2(Vector3 v) {
    return {v.x, v.z};
}
bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

// The world pointer is null in a fresh copy, because Runtime's copy constructor copies nothing, so
// destroying a copy leaves the original's body alone.
Rigidbody::~Rigidbody() {
    if (m_rt.world) m_rt.world->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
    engine().service<PhysicsWorld>().AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (m_rt.world) m_rt.world->DisableBody(*this);
}

// The body has only two axes, so y comes from velocityY: setting (3, 2, 4) gives the body (3, 4)
// and reads back as (3, 2, 4).
Vector3 Rigidbody::velocity() const {
    if (isKinematic) return {};
    if (!m_rt.body) return m_rt.pendingVelocity;
    b2Vec2 v = m_rt.body->GetLinearVelocity();
    return {v.x, m_rt.velocityY, v.y};
}

void Rigidbody::SetVelocity(Vector3 v) {
    if (!Finite(v)) {
        log().Error("Rigidbody.SetVelocity on '" + gameObject().name +
                    "': the velocity is not finite; ignored");
        return;
    }
    if (isKinematic) return;
    m_rt.velocityY = v.y;
    if (m_rt.body)
        m_rt.body->SetLinearVelocity(ToB2(v));
    else
        m_rt.pendingVelocity = v;
}

Vector3 Rigidbody::angularVelocity() const {
    if (isKinematic || !m_rt.body) return {};
    return {0, -m_rt.body->GetAngularVelocity(), 0};
}

// Only w.y is checked and used. Without a body the value is dropped, whereas SetVelocity keeps it
// as pending.
void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (!std::isfinite(w.y)) {
        log().Error("Rigidbody.SetAngularVelocity on '" + gameObject().name + "': not finite; ignored");
        return;
    }
    if (isKinematic || !m_rt.body) return;
    m_rt.body->SetAngularVelocity(-w.y);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (isKinematic || !m_rt.body || !Finite(force)) return;
    b2Body* b = m_rt.body;
    b2Vec2 f = ToB2(force);
    switch (mode) {
    case ForceMode::Force:
        b->ApplyForceToCenter(f, true);
        break;
    // Box2D divides by mass, so multiplying first cancels it: 3 on a body of mass 4 is applied as
    // 12 and accelerates it by 3.
    case ForceMode::Acceleration:
        b->ApplyForceToCenter(b->GetMass() * f, true);
        break;
    case ForceMode::Impulse:
        b->ApplyLinearImpulseToCenter(f, true);
        break;
    case ForceMode::VelocityChange:
        b->ApplyLinearImpulseToCenter(b->GetMass() * f, true);
        break;
    }
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    if (isKinematic || !m_rt.body || !Finite(force) || !Finite(worldPoint)) return;
    b2Body* b = m_rt.body;
    b2Vec2 f = ToB2(force);
    b2Vec2 p = ToB2(worldPoint);
    switch (mode) {
    case ForceMode::Force:
        b->ApplyForce(f, p, true);
        break;
    // Scaling by mass makes only the linear part independent of mass; the turning still depends on
    // the lever arm and the inertia.
    case ForceMode::Acceleration:
        b->ApplyForce(b->GetMass() * f, p, true);
        break;
    case ForceMode::Impulse:
        b->ApplyLinearImpulse(f, p, true);
        break;
    case ForceMode::VelocityChange:
        b->ApplyLinearImpulse(b->GetMass() * f, p, true);
        break;
    }
}

void Rigidbody::AddTorque(float torqueY, ForceMode mode) {
    if (isKinematic || !m_rt.body || !std::isfinite(torqueY)) return;
    b2Body* b = m_rt.body;
    // A positive yaw is a negative Box2D angle (see PlaneMath.h).
    float t = -torqueY;
    switch (mode) {
    case ForceMode::Force:
        b->ApplyTorque(t, true);
        break;
    // Box2D divides torque by the inertia about the centre of mass, which is what inertia()
    // returns.
    case ForceMode::Acceleration:
        b->ApplyTorque(t * inertia(), true);
        break;
    case ForceMode::Impulse:
        b->ApplyAngularImpulse(t, true);
        break;
    case ForceMode::VelocityChange:
        b->ApplyAngularImpulse(t * inertia(), true);
        break;
    }
}

Vector3 Rigidbody::position() const {
    return transform().position();
}

void Rigidbody::SetPosition(Vector3 world) {
    if (!Finite(world)) {
        log().Error("Rigidbody.SetPosition on '" + gameObject().name + "': not finite; ignored");
        return;
    }
    // The transform must change first, because SyncPose pushes its pose into the body.
    transform().SetPosition(world);
    if (m_rt.world) m_rt.world->SyncPose(*this);
}

Quaternion Rigidbody::rotation() const {
    return transform().rotation();
}

void Rigidbody::SetRotation(Quaternion world) {
    transform().SetRotation(world);
    if (m_rt.world) m_rt.world->SyncPose(*this);
}

Vector3 Rigidbody::pointVelocity(Vector3 worldPoint) const {
    if (isKinematic || !m_rt.body) return {};
    // Adds the turning about the centre of mass: at yaw rate 2, a point one unit ahead (+z) gains
    // 2 along +x.
    b2Vec2 v = m_rt.body->GetLinearVelocityFromWorldPoint(ToB2(worldPoint));
    return {v.x, 0, v.y};
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (!m_rt.body) return position();
    b2Vec2 c = m_rt.body->GetWorldCenter();
    return {c.x, position().y, c.y};
}

float Rigidbody::inertia() const {
    if (!m_rt.body) return 0;
    b2Vec2 c = m_rt.body->GetLocalCenter();
    // GetInertia is about the body's origin, so the parallel-axis term is removed: 20 with mass 2
    // and a centre 3 away leaves 20 - 2 * 9 = 2.
    return m_rt.body->GetInertia() - m_rt.body->GetMass() * b2Dot(c, c);
}

bool Rigidbody::isSleeping() const {
    return m_rt.body && !m_rt.body->IsAwake();
}

void Rigidbody::WakeUp() {
    if (m_rt.body) m_rt.body->SetAwake(true);
}

TK_COMPONENT(Rigidbody) {
    r.field("mass", &Rigidbody::mass);
    r.field("drag", &Rigidbody::drag);
    r.field("angularDrag", &Rigidbody::angularDrag);
    r.field("isKinematic", &Rigidbody::isKinematic);
    r.field("freezeRotation", &Rigidbody::freezeRotation);
    r.check([](const ComponentFields& fields, const ComponentReport& report) {
        auto mass = fields.find("mass");
        // The negated comparison also catches NaN, which a plain "less than" would let through.
        if (mass != fields.end() && !(mass->second->asNumber() >= Rigidbody::kMinMass))
            report("mass",
                   "a Rigidbody's mass must be at least " + CheckNumber(Rigidbody::kMinMass) + ", got " +
                       CheckNumber(mass->second->asNumber()),
                   false);
        for (const char* name : {"drag", "angularDrag"}) {
            auto it = fields.find(name);
            if (it != fields.end() && it->second->asNumber() < 0)
                report(name, std::string(name) + " cannot be negative", false);
        }
    });
}

} // namespace tk
