/*
 * Flattens a capsule into the ground plane: a circle when it stands or is no longer than it is
 * thick, otherwise a core segment with a rounding radius. The checks at the end report bad
 * component data, while Shape takes absolute values of radius and height.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Reflect.h"
#include "platform/physics/WatchedFieldTraits.h"

namespace tk {

template <>
struct EnumNames<CapsuleAxis> {
    static constexpr bool known = true;
    static const char* const* names() {
        static const char* const n[] = {"X", "Y", "Z"};
        return n;
    }
    // Must match the number of names above, which follow the order of CapsuleAxis.
    static int count() { return 3; }
};

PlaneShape CapsuleCollider::Shape(Vector3 lossyScale) const {
    Vector3 s{std::fabs(lossyScale.x), std::fabs(lossyScale.y), std::fabs(lossyScale.z)};
    PlaneShape shape;
    const Vector3& c = center;
    shape.centre = {c.x * lossyScale.x, c.z * lossyScale.z};
    if (axis == CapsuleAxis::Y) {
        shape.kind = PlaneShape::Kind::Circle;
        shape.radius = std::fabs(radius) * std::max(s.x, s.z);
        return shape;
    }
    bool alongX = axis == CapsuleAxis::X;
    // The larger of the two scales across the axis sets the thickness, so the section stays round.
    float r = std::fabs(radius) * (alongX ? std::max(s.y, s.z) : std::max(s.x, s.y));
    // Height includes both round ends, so the radius comes off each half: height 2 and radius 0.5
    // at scale 1 leave 0.5; height 1 leaves 0, a circle.
    float core = std::max(0.0f, std::fabs(height) * (alongX ? s.x : s.z) * 0.5f - r);
    shape.radius = r;
    if (core <= 0) {
        shape.kind = PlaneShape::Kind::Circle;
        return shape;
    }
    shape.kind = PlaneShape::Kind::Capsule;
    shape.halfExtents = alongX ? Vector2{core, 0} : Vector2{0, core};
    return shape;
}

TK_COMPONENT_BASE(CapsuleCollider, Collider) {
    r.field("radius", &CapsuleCollider::radius);
    r.field("height", &CapsuleCollider::height);
    r.field("axis", &CapsuleCollider::axis);
    r.check([](const ComponentFields& fields, const ComponentReport& report) {
        auto radius = fields.find("radius");
        if (radius != fields.end() && radius->second->asNumber() <= 0)
            report("radius", "a capsule collider's radius must be greater than 0", false);
        auto height = fields.find("height");
        if (height != fields.end() && height->second->asNumber() < 0)
            report("height", "a capsule collider's height cannot be negative", false);
        auto axis = fields.find("axis");
        // Only integers are range-checked; other values pass here unreported.
        if (axis != fields.end() && axis->second->isInteger() &&
            (axis->second->asInteger() < 0 || axis->second->asInteger() > 2))
            report("axis", "a capsule's axis is X, Y or Z (0, 1 or 2)", false);
    });
}

} // namespace tk
