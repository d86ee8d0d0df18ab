#pragma once
// The root of an interface tree: its rectangle is the whole 1024 x 576 reference screen. Canvases draw
// (and take presses) in increasing sortingOrder, their elements in hierarchy order, later on top.

#include "platform/core/Component.h"

namespace tk {

class Canvas : public Component {
public:
    int sortingOrder = 0; ///< canvases with a higher order draw over lower ones

    void Awake() override;
};

} // namespace tk
