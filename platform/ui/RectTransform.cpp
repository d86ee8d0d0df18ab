/*
 * Registers the layout fields and resolves them against a parent rectangle; rotation plays no part
 * in the result.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/Reflect.h"

namespace tk {

TK_COMPONENT(RectTransform) {
    r.field("anchorMin", &RectTransform::anchorMin);
    r.field("anchorMax", &RectTransform::anchorMax);
    r.field("pivot", &RectTransform::pivot);
    r.field("anchoredPosition", &RectTransform::anchoredPosition);
    r.field("sizeDelta", &RectTransform::sizeDelta);
    r.field("rotation", &RectTransform::rotation);
}

// With the default fields in a 1024 x 576 parent at 0,0, both anchors fall on 512,288, the size is
// 100 x 100 and the corner lands at 462,238. Anchors 0 and 1 with sizeDelta.x -20 give a width of
// 1004.
Rect RectTransform::Compute(const Rect& parent) const {
    float left = parent.x + anchorMin.x * parent.width;
    float right = parent.x + anchorMax.x * parent.width;
    float top = parent.y + anchorMin.y * parent.height;
    float bottom = parent.y + anchorMax.y * parent.height;
    Rect out;
    out.width = right - left + sizeDelta.x;
    out.height = bottom - top + sizeDelta.y;
    float pivotX = left + (right - left) * pivot.x + anchoredPosition.x;
    float pivotY = top + (bottom - top) * pivot.y + anchoredPosition.y;
    out.x = pivotX - pivot.x * out.width;
    out.y = pivotY - pivot.y * out.height;
    return out;
}

} // namespace tk
