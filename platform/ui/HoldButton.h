#pragma once
// A press-and-hold button: a press calls `onPress` with the argument true, the
// release of that finger, wherever it lifts, calls `onRelease` with false. Each binding's own argument
// is replaced, so its operation must take a bool.

#include "platform/core/Binding.h"
#include "platform/ui/Selectable.h"

namespace tk {

class HoldButton : public Selectable {
public:
    EventList onPress;   ///< called with true when a finger goes down on the button
    EventList onRelease; ///< called with false when that finger lifts

    void OnPointerDown(Vector2 position) override;
    void OnPointerUp(Vector2 position, bool over) override;
};

} // namespace tk
