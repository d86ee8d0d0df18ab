#pragma once
// Where an interface element sits, in reference pixels of the 1024 x 576 canvas with the origin at the
// top left and y pointing down. Anchors are fractions of the parent's rectangle (0,0 its top left,
// 1,1 its bottom right); the pivot is a fraction of the element's own rectangle.

#include "platform/core/Component.h"
#include "platform/values/Vector3.h"

namespace tk {

/// An axis-aligned rectangle in reference pixels: top-left corner and size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const Rect&) const = default;
    /// True when `p` lies inside (edges included).
    [[nodiscard]] constexpr bool Contains(Vector2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    [[nodiscard]] constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};  ///< parent fraction of the rectangle's top-left anchor
    Vector2 anchorMax{0.5f, 0.5f};  ///< parent fraction of the bottom-right anchor
    Vector2 pivot{0.5f, 0.5f};      ///< own fraction that `anchoredPosition` places
    Vector2 anchoredPosition{0, 0}; ///< pivot offset from its point between the anchors, pixels
    Vector2 sizeDelta{100, 100};    ///< size beyond the anchors' span, pixels
    float rotation = 0;             ///< degrees, clockwise on screen

    /// This element's rectangle inside `parent` (reference pixels). Tween offsets are not included.
    [[nodiscard]] Rect Compute(const Rect& parent) const;
};

} // namespace tk
