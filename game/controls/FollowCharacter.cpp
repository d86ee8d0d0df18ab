/*
 * Copies the target's x, z and yaw to its own object without smoothing. With the target at (3, 1,
 * 7) and an own height of 40, the object goes to (3, 40, 7).
 */
#include "game/controls/FollowCharacter.h"

#include "platform/core/Reflect.h"

namespace tk {

TK_COMPONENT(FollowCharacter) {
    r.required("MainTarget", &FollowCharacter::MainTarget);
}

void FollowCharacter::LateUpdate() {
    const Transform& target = MainTarget->transform();
    Vector3 at = target.position();
    transform().SetPosition({at.x, transform().position().y, at.z});
    Vector3 own = transform().eulerAngles();
    transform().SetEulerAngles({own.x, target.eulerAngles().y, own.z});
}

} // namespace tk
