/*
 * Turns a box's size and center into a shape in the ground plane, from which the physics world
 * builds its fixture, and checks the sizes given as component data.
 */
#include "platform/physics/BoxCollider.h"

#include <cmath>

#include "platform/core/Reflect.h"
#include "platform/physics/WatchedFieldTraits.h"

namespace tk {

PlaneShape BoxCollider::Shape(Vector3 lossyScale) const {
    PlaneShape s;
    s.kind = PlaneShape::Kind::Box;
    const Vector3& c = center;
    const Vector3& edges = size;
    s.centre = {c.x * lossyScale.x, c.z * lossyScale.z};
    // A mirroring (negative) scale must not give a negative half extent: size 2 at scale -3 gives
    // 3.
    s.halfExtents = {std::fabs(edges.x * lossyScale.x) * 0.5f, std::fabs(edges.z * lossyScale.z) * 0.5f};
    return s;
}

TK_COMPONENT_BASE(BoxCollider, Collider) {
    r.field("size", &BoxCollider::size);
    r.check([](const ComponentFields& fields, const ComponentReport& report) {
        auto it = fields.find("size");
        if (it == fields.end()) return;
        const auto& items = it->second->items();
        for (const Value& v : items)
            if (v.asNumber() < 0) return report("size", "a box collider's size cannot be negative", false);
        // The height, items[1], may be 0 since the plane ignores it.
        if (items[0].asNumber() == 0 || items[2].asNumber() == 0)
            report("size", "the box has no area in the ground plane (x or z is 0)", true);
    });
}

} // namespace tk
