#pragma once
// The second station variant: the fields, buttons, gauges and leak of OilFill, but it ignores the
// truck entering and staying. Each time the truck leaves its volume it lets go of the current
// OilFill station's fill button, fades back to the main camera, gives the truck and the controls
// back and closes itself by its kind. The HUD never calls it (it never becomes CurrentPoint); scene
// events call its buttons directly.

#include "game/stations/OilStation.h"

namespace tk {

class oilfill1 : public OilStation {
public:
    [[nodiscard]] bool drivesThrough() const override { return true; }
    void OnTriggerExit(Collider& other) override;
    /// Fades back and closes the station by its kind (the argument is not read).
    Sequence Cutscene_End(int delay);
};

} // namespace tk
