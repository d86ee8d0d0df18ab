/*
 * Plain float vectors passed by value, with componentwise operators that return new values. The
 * compound assignments are built on the plain operators, and the length helpers on the sum of
 * squares. Nothing here checks for division by zero except normalized, which tests the length
 * first.
 */
#pragma once
// Small value types for positions and directions. World y is height; x-z is the ground plane.

#include <cmath>

namespace tk {

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float ax, float ay) : x(ax), y(ay) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // Compares numbers, not bits: 0 equals -0, and a vector holding a NaN is unequal even to
    // itself.
    constexpr bool operator==(const Vector2&) const = default;
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    constexpr bool operator==(const Vector3&) const = default;

    [[nodiscard]] float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    // Saves the square root when lengths are only compared; (3, 4, 0) gives 25 where magnitude
    // gives 5.
    [[nodiscard]] constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    /// The same direction with length 1; zero stays zero.
    [[nodiscard]] Vector3 normalized() const {
        float m = magnitude();
        // Lengths up to 1e-9 count as zero, so the division cannot blow up; (0, 3, 4) becomes (0,
        // 0.6, 0.8).
        return m > 1e-9f ? *this / m : Vector3{};
    }
    [[nodiscard]] static constexpr float Dot(Vector3 a, Vector3 b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    [[nodiscard]] static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        // The order of the arguments sets the sign: right() crossed with up() gives forward(), and
        // swapping them gives its negative.
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    [[nodiscard]] static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    [[nodiscard]] static constexpr Vector3 Scale(Vector3 a, Vector3 b) {
        // Multiplies axis by axis: (2, 3, 4) with (1, 0, 2) gives (2, 0, 8).
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
};

constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

} // namespace tk
