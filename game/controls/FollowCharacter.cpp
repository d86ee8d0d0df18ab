/*
 * Copies the target's x, z and yaw onto its own transform in the late update, and skips the work
 * while the pose versions show that neither has moved.
 */
#include "game/controls/FollowCharacter.h"

#include "platform/core/Reflect.h"

namespace tk {

TK_COMPONENT(FollowCharacter) {
    r.required("MainTarget", &FollowCharacter::MainTarget);
}

void FollowCharacter::LateUpdate() {
    const GameObject& followed = *MainTarget;
    const Transform& target = followed.transform();
    Transform& self = transform();
    if (m_settled && m_target == followed.id() && m_targetVersion == target.poseVersion() &&
        m_ownVersion == self.poseVersion())
        return; // the same poses as a frame that moved nothing: it would move nothing again
    uint64_t before = self.poseVersion();
    Vector3 at = target.position();
    self.SetPosition({at.x, self.position().y, at.z});
    Vector3 own = self.eulerAngles();
    self.SetEulerAngles({own.x, target.eulerAngles().y, own.z});
    // Settled only when neither write changed the version; a frame that did move the camera is
    // followed by another full pass.
    m_settled = self.poseVersion() == before;
    m_target = followed.id();
    m_targetVersion = target.poseVersion();
    m_ownVersion = self.poseVersion();
}

} // namespace tk
