#pragma once
// Keeps the mini-map camera over its target (same x and z, its own height) without turning it.

#include "platform/core/Component.h"

namespace tk {

class miniCameraScript : public Component {
public:
    Ref<GameObject> MiniMapTarget; ///< the object the camera follows

    void LateUpdate() override;
};

} // namespace tk
