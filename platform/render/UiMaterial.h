#pragma once
// How an interface image is drawn: a tint and an optional round mask (the mini-map).

#include "platform/core/Component.h"
#include "platform/values/Color.h"

namespace tk {

enum class UiMask { None, Circle };

class UiMaterial : public Component {
public:
    Color tint = Color::white();
    UiMask mask = UiMask::None;
};

} // namespace tk
