#pragma once
// What OnCollisionEnter receives: the other collider of a new contact between solid colliders, its
// body, and how fast the two met. Valid for the duration of the call only.

#include "platform/values/Vector3.h"

namespace tk {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct Collision {
    Collider* collider = nullptr;   ///< the other collider (never null in a delivered message)
    Rigidbody* rigidbody = nullptr; ///< the other collider's body; null when it is static
    /// The other side's velocity minus this side's at the contact point, just before the impact is
    /// resolved, in world units per second (y is 0).
    Vector3 relativeVelocity;

    /// The other body's object, or the other collider's object when it is static.
    [[nodiscard]] GameObject& gameObject() const;
    [[nodiscard]] Transform& transform() const;
};

} // namespace tk
