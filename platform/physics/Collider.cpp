/*
 * Ties a collider's membership in the physics world to its enabling, disabling and destruction,
 * and resolves a collision to an object.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WatchedFieldTraits.h"

namespace tk {

Collider::~Collider() {
    // The world is null once RemoveCollider has run or the world itself is gone.
    if (m_rt.world) m_rt.world->RemoveCollider(*this);
}

void Collider::OnEnable() {
    engine().service<PhysicsWorld>().AddCollider(*this);
}

void Collider::OnDisable() {
    if (m_rt.world) m_rt.world->RemoveCollider(*this);
}

GameObject& Collision::gameObject() const {
    // In a compound body the collider may sit on a child of this object.
    return rigidbody ? rigidbody->gameObject() : collider->gameObject();
}

Transform& Collision::transform() const {
    return gameObject().transform();
}

TK_COMPONENT(Collider) {
    r.field("isTrigger", &Collider::isTrigger);
    r.field("center", &Collider::center);
    r.field("friction", &Collider::friction);
}

} // namespace tk
