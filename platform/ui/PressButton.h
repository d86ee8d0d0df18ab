#pragma once
// An on-screen pedal or key: a finger going down on it calls `onDown`, the release of that finger,
// wherever it lifts, calls `onUp`. Unlike HoldButton, each binding keeps its own argument, so a
// pedal can pass a float (an operation called with 1 on press, 0 on release) or a bool to any operation.

#include "platform/core/Binding.h"
#include "platform/ui/Selectable.h"

namespace tk {

class PressButton : public Selectable {
public:
    EventList onDown; ///< called when a finger goes down on the element, each with its own argument
    EventList onUp;   ///< called when that finger lifts

    void OnPointerDown(Vector2 position) override;
    void OnPointerUp(Vector2 position, bool over) override;
};

} // namespace tk
