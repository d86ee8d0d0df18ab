/*
 * Each LateUpdate rewrites the camera's position from the target's, reading back its own y so that
 * its height survives.
 */
#include "game/controls/miniCameraScript.h"

#include "platform/core/Reflect.h"

namespace tk {

TK_COMPONENT(miniCameraScript) {
    r.required("MiniMapTarget", &miniCameraScript::MiniMapTarget);
}

void miniCameraScript::LateUpdate() {
    Vector3 target = MiniMapTarget->transform().position();
    transform().SetPosition({target.x, transform().position().y, target.z});
}

} // namespace tk
