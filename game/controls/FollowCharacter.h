#pragma once
// Keeps the mini-map camera over its target and turns it with the target's heading, keeping the
// camera's own tilt and roll and its own height. After a frame that found nothing to move, it looks
// again only once the target or the camera has been moved.

#include <cstdint>

#include "platform/core/Component.h"

namespace tk {

class FollowCharacter : public Component {
public:
    Ref<GameObject> MainTarget; ///< the object the camera follows and turns with

    void LateUpdate() override;

private:
    // The poses (as versions) after a frame that moved nothing; the target they were read from.
    bool m_settled = false;
    ObjectId m_target;
    uint64_t m_targetVersion = 0, m_ownVersion = 0;
};

} // namespace tk
