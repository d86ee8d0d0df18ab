#pragma once
// A box collider: `size` along the object's own x and z (y is kept for drawing and ignored by the
// plane), centred on `center`, scaled by the object's scale.

#include "platform/physics/Collider.h"

namespace tk {

class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(Kind::Box) {}
    ColliderField<Vector3> size = Vector3::one(); ///< edge lengths in the object's own axes, before its scale

    [[nodiscard]] PlaneShape Shape(Vector3 lossyScale) const final;
};

} // namespace tk
