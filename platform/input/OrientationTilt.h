#pragma once
// Tilt from a device-orientation reading (the browser's deviceorientation event): the acceleration
// the engine's Input reports, in g, the way gravity pulls, in the screen's axes (x to the right of
// the screen as it is turned, y up the screen, z out of it; lying flat reads (0, 0, -1)).

#include "platform/values/Vector3.h"

namespace tk {

/// `beta` (degrees, -180..180): turn about the device's x axis, top edge up is positive; `gamma`
/// (degrees, -90..90): turn about its y axis, right edge down is positive; `screenAngle` (degrees):
/// how far the screen is turned counter-clockwise from the device's natural orientation.
[[nodiscard]] Vector3 AccelerationFromOrientation(float beta, float gamma, int screenAngle);

} // namespace tk
