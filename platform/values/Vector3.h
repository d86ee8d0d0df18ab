#pragma once
// Small value types for positions and directions. World y is height; x-z is the ground plane.

#include <cmath>

namespace tk {

struct Vector2 {
    float x = 0, y = 0;
    /// The zero vector.
    constexpr Vector2() = default;
    /// The vector (ax, ay), in whatever units the caller uses (reference pixels for the interface).
    constexpr Vector2(float ax, float ay) : x(ax), y(ay) {}
    /// Component-wise sum.
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    /// Component-wise difference.
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    /// Each component times `s`.
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vector2&) const = default;
    /// The distance between two points.
    [[nodiscard]] static float Distance(Vector2 a, Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    /// The zero vector.
    constexpr Vector3() = default;
    /// The vector (ax, ay, az); in the world, in world units with y up and +z forward (north).
    constexpr Vector3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    /// Component-wise sum.
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    /// Component-wise difference.
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    /// The opposite vector.
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    /// Each component times `s`.
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    /// Each component divided by `s`; `s` must not be 0.
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    /// Adds `o` in place.
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    /// Subtracts `o` in place.
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    constexpr bool operator==(const Vector3&) const = default;

    /// The length.
    [[nodiscard]] float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    /// The length squared: cheaper than magnitude for comparisons.
    [[nodiscard]] constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    /// The same direction with length 1; zero stays zero.
    [[nodiscard]] Vector3 normalized() const {
        float m = magnitude();
        return m > 1e-9f ? *this / m : Vector3{};
    }
    /// The dot product.
    [[nodiscard]] static constexpr float Dot(Vector3 a, Vector3 b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    /// The cross product (a.y b.z - a.z b.y, a.z b.x - a.x b.z, a.x b.y - a.y b.x): Cross(right(), up()) is
    /// forward().
    [[nodiscard]] static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    /// The distance between two points.
    [[nodiscard]] static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    /// The component-wise product.
    [[nodiscard]] static constexpr Vector3 Scale(Vector3 a, Vector3 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }

    /// (0, 0, 0).
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    /// (1, 1, 1).
    static constexpr Vector3 one() { return {1, 1, 1}; }
    /// (0, 1, 0): world up.
    static constexpr Vector3 up() { return {0, 1, 0}; }
    /// (0, 0, 1): forward, north in the town.
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    /// (1, 0, 0): right, east in the town.
    static constexpr Vector3 right() { return {1, 0, 0}; }
};

/// Each component of `v` times `s`.
constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

} // namespace tk
