#pragma once
// Where a camera, light or mesh renderer sits in the render service's lists while it is enabled on an
// active object. A copy (Instantiate) starts unlisted: the copy registers itself when it is enabled.

namespace tk {

struct RenderSlot {
    int index = -1;
    RenderSlot() = default;
    RenderSlot(const RenderSlot&) {}
    RenderSlot& operator=(const RenderSlot&) { return *this; }
};

} // namespace tk
