#pragma once
// An RGBA colour with components in 0..1.

namespace tk {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;

    /// Opaque white (1, 1, 1, 1).
    static constexpr Color white() { return {1, 1, 1, 1}; }
    /// Opaque black.
    static constexpr Color black() { return {0, 0, 0, 1}; }
    /// Opaque red.
    static constexpr Color red() { return {1, 0, 0, 1}; }
    /// Opaque middle grey.
    static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1}; }
    /// Fully transparent black.
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

} // namespace tk
