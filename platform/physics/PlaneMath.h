#pragma once
// The physics plane: world x-z is simulated, world y is height and stays in the transforms. A heading
// is a yaw about world y in radians; positive yaw turns forward (+z) toward right (+x), as
// Quaternion::Euler(0, degrees, 0) does.

#include "platform/values/Quaternion.h"
#include "platform/values/Vector3.h"

namespace tk::plane {

/// The heading of a rotation in radians: the yaw about world y, whatever its tilt (pitch, roll).
[[nodiscard]] float Yaw(const Quaternion& rotation);
/// `rotation` turned about world y so that its heading becomes `yaw` radians; its tilt is kept.
[[nodiscard]] Quaternion WithYaw(const Quaternion& rotation, float yaw);
/// `rotation` turned about world y by `turn` radians; its tilt is kept.
[[nodiscard]] Quaternion TurnedBy(const Quaternion& rotation, float turn);
/// The flat unit forward of a heading (y 0).
[[nodiscard]] Vector3 Forward(float yaw);
/// The flat unit right of a heading (y 0).
[[nodiscard]] Vector3 Right(float yaw);
/// `v` with y set to 0.
[[nodiscard]] constexpr Vector3 Flat(Vector3 v) {
    return {v.x, 0, v.z};
}

} // namespace tk::plane
