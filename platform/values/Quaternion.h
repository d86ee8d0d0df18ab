#pragma once
// Rotations. Euler angles are in degrees and apply about z first, then x, then y.

#include "platform/values/Vector3.h"

namespace tk {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr bool operator==(const Quaternion&) const = default;

    /// No rotation.
    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    /// Rotation by `degrees` about `axis` (any length but zero).
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    /// Rotation about z, then x, then y, in degrees.
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    /// Euler(deg.x, deg.y, deg.z): degrees about z, then x, then y.
    static Quaternion Euler(Vector3 deg) { return Euler(deg.x, deg.y, deg.z); }
    /// Rotation whose forward (+z) points along `forward`, keeping `up` as near as possible.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());

    /// Euler angles in degrees, each in 0..360, such that Euler(eulerAngles()) is this rotation.
    [[nodiscard]] Vector3 eulerAngles() const;
    /// The same rotation with length 1 (identity for a zero quaternion).
    [[nodiscard]] Quaternion normalized() const;
    /// The opposite rotation (the conjugate); exact for a normalized quaternion.
    [[nodiscard]] Quaternion inverse() const { return {-x, -y, -z, w}; }

    /// This rotation after `o`: (a * b) * v turns v by b first, then by a. Inline: transforms
    /// compose these many times a frame.
    constexpr Quaternion operator*(const Quaternion& o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    /// `v` turned by this rotation (which must be normalized).
    constexpr Vector3 operator*(Vector3 v) const {
        Vector3 q{x, y, z};
        Vector3 t = Vector3::Cross(q, v) * 2.0f;
        return v + t * w + Vector3::Cross(q, t);
    }
};

} // namespace tk
