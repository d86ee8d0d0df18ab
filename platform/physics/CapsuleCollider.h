#pragma once
// A capsule collider. Standing up (axis Y, the default, as for people) it is a circle in the plane;
// lying along X or Z it is a rounded bar of length `height`.

#include "platform/physics/Collider.h"

namespace tk {

enum class CapsuleAxis { X, Y, Z };

class CapsuleCollider : public Collider {
public:
    CapsuleCollider() : Collider(Kind::Capsule) {}
    float radius = 0.5f;               ///< world units before the object's scale
    float height = 2;                  ///< end to end, including both rounded ends
    CapsuleAxis axis = CapsuleAxis::Y; ///< the object's axis the capsule lies along

    [[nodiscard]] PlaneShape Shape(Vector3 lossyScale) const final;
};

} // namespace tk
