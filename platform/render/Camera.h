#pragma once
// A camera draws while its object is active: perspective or orthographic, in depth order, only the
// layers of its culling mask, onto the screen or into a render texture.

#include "platform/core/Component.h"
#include "platform/render/LayerMask.h"
#include "platform/render/RenderSlot.h"
#include "platform/values/Color.h"

namespace tk {

class RenderTexture;

class Camera : public Component {
public:
    bool orthographic = false;
    float fieldOfView = 60;      ///< vertical, degrees
    float orthographicSize = 10; ///< half the view height, world units
    float nearClip = 0.3f;
    float farClip = 1000;
    float depth = 0;       ///< cameras draw in increasing depth
    LayerMask cullingMask; ///< layers this camera draws
    Color backgroundColor{0.55f, 0.7f, 0.85f, 1};
    bool clearColor = true;           ///< false: draws over what earlier cameras drew (depth only)
    Ref<RenderTexture> targetTexture; ///< empty: the screen

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderService;
    RenderSlot m_slot;
};

/// An image a camera renders into, drawn elsewhere (the mini-map). Lives on a scene object.
class RenderTexture : public Component {
public:
    int width = 256;
    int height = 256;
};

} // namespace tk
