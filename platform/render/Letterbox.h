#pragma once
// Where the 16:9 game area sits in a window of any shape (bars on the long sides), and how a point of
// the window maps to reference pixels (1024 x 576, top-left origin) of that area.

#include <algorithm>
#include <cmath>

#include "platform/values/Vector3.h"

namespace tk {

inline constexpr float kReferenceWidth = 1024;
inline constexpr float kReferenceHeight = 576;

/// A rectangle of the framebuffer in pixels, top-left origin.
struct GameArea {
    int x = 0, y = 0, width = 0, height = 0;
};

/// The largest 16:9 rectangle centred in a framebuffer of `width` x `height` pixels.
[[nodiscard]] inline GameArea LetterboxArea(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    int w = width, h = static_cast<int>(std::lround(width * kReferenceHeight / kReferenceWidth));
    if (h > height) {
        h = height;
        w = std::min(width, static_cast<int>(std::lround(height * kReferenceWidth / kReferenceHeight)));
    }
    return {(width - w) / 2, (height - h) / 2, w, h};
}

/// A window's sizes: window points (what mouse events report) and framebuffer pixels can differ.
struct WindowGeometry {
    int windowWidth = 1024, windowHeight = 576;
    int drawableWidth = 1024, drawableHeight = 576;
    GameArea area{0, 0, 1024, 576};

    /// A window point in reference pixels of the game area; outside the area gives values outside
    /// 0..1024 x 0..576.
    [[nodiscard]] Vector2 ToReference(float windowX, float windowY) const {
        float sx = windowWidth > 0 ? static_cast<float>(drawableWidth) / static_cast<float>(windowWidth) : 1;
        float sy =
            windowHeight > 0 ? static_cast<float>(drawableHeight) / static_cast<float>(windowHeight) : 1;
        float px = windowX * sx - static_cast<float>(area.x), py = windowY * sy - static_cast<float>(area.y);
        float w = area.width > 0 ? static_cast<float>(area.width) : kReferenceWidth;
        float h = area.height > 0 ? static_cast<float>(area.height) : kReferenceHeight;
        return {px * kReferenceWidth / w, py * kReferenceHeight / h};
    }
    [[nodiscard]] static WindowGeometry Of(int windowW, int windowH, int drawableW, int drawableH) {
        return {windowW, windowH, drawableW, drawableH, LetterboxArea(drawableW, drawableH)};
    }
};

} // namespace tk
