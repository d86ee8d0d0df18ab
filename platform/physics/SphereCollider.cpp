/*
 * Flattens a sphere to a circle on the XZ plane, and registers its radius with a check on given
 * values.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Reflect.h"
#include "platform/physics/WatchedFieldTraits.h"

namespace tk {

PlaneShape SphereCollider::Shape(Vector3 lossyScale) const {
    float scale = std::max({std::fabs(lossyScale.x), std::fabs(lossyScale.y), std::fabs(lossyScale.z)});
    PlaneShape s;
    s.kind = PlaneShape::Kind::Circle;
    const Vector3& c = center;
    // Signs stay, so a negative scale mirrors the offset.
    s.centre = {c.x * lossyScale.x, c.z * lossyScale.z};
    // The unused y axis still counts: scale (1, -3, 2) turns radius 0.5 into 1.5.
    s.radius = std::fabs(radius) * scale;
    return s;
}

TK_COMPONENT_BASE(SphereCollider, Collider) {
    r.field("radius", &SphereCollider::radius);
    r.check([](const ComponentFields& fields, const ComponentReport& report) {
        auto it = fields.find("radius");
        // An absent radius passes unreported.
        if (it != fields.end() && it->second->asNumber() <= 0)
            report("radius", "a sphere collider's radius must be greater than 0", false);
    });
}

} // namespace tk
