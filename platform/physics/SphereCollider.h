#pragma once
// A sphere collider: a circle in the plane, `radius` scaled by the object's largest scale.

#include "platform/physics/Collider.h"

namespace tk {

class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(Kind::Sphere) {}
    ColliderField<float> radius = 0.5f; ///< world units before the object's scale

    [[nodiscard]] PlaneShape Shape(Vector3 lossyScale) const final;
};

} // namespace tk
