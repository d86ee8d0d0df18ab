#pragma once
// A capsule collider. Standing up (axis Y, the default, as for people) it is a circle in the plane;
// lying along X or Z it is a rounded bar of length `height`.

#include "platform/physics/Collider.h"

namespace tk {

enum class CapsuleAxis { X, Y, Z };

class CapsuleCollider : public Collider {
public:
    CapsuleCollider() : Collider(Kind::Capsule) {}
    ColliderField<float> radius = 0.5f;               ///< world units before the object's scale
    ColliderField<float> height = 2;                  ///< end to end, including both rounded ends
    ColliderField<CapsuleAxis> axis = CapsuleAxis::Y; ///< the object's axis the capsule lies along

    [[nodiscard]] PlaneShape Shape(Vector3 lossyScale) const final;
};

} // namespace tk
