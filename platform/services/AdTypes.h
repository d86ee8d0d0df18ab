#pragma once
// Banner sizes (density-independent pixels) and screen positions of the ads kit.

namespace tk {

struct AdSize {
    int width = 0; ///< 0 x 0: no size yet
    int height = 0;
    constexpr bool operator==(const AdSize&) const = default;
    /// The standard banner, 320 x 50.
    static constexpr AdSize Banner() { return {320, 50}; }
    /// The medium rectangle, 300 x 250.
    static constexpr AdSize MediumRectangle() { return {300, 250}; }
};

enum class AdPosition { Top, TopLeft, TopRight, Center, Bottom, BottomLeft, BottomRight };

/// The trace name of a position: "top", "top_left", "top_right", "center", "bottom", ...
[[nodiscard]] const char* AdPositionName(AdPosition position);

} // namespace tk
