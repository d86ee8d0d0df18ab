#pragma once
// Keeps the mini-map camera over its target and turns it with the target's heading, keeping the
// camera's own tilt and roll and its own height.

#include "platform/core/Component.h"

namespace tk {

class FollowCharacter : public Component {
public:
    Ref<GameObject> MainTarget; ///< the object the camera follows and turns with

    void LateUpdate() override;
};

} // namespace tk
