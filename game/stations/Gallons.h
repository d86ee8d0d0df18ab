#pragma once
// Oil quantities: the HUD's oil gauge (UIController::OilPickup) is the truck's load, 1.0 a full tank.

namespace tk {

/// Gallons of a full tank, the oil gauge at 1.0.
inline constexpr float kGallonsPerFill = 1000;

} // namespace tk
