#pragma once
// A light of the scene. The level's directional light casts the shadows that the graphics setting
// switches between none and soft.

#include "platform/core/Component.h"
#include "platform/render/RenderSlot.h"
#include "platform/values/Color.h"

namespace tk {

enum class LightType { Directional, Point };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
public:
    LightType type = LightType::Directional;
    LightShadows shadows = LightShadows::Soft; ///< the shadow mode; None draws no shadow map
    Color color = Color::white();
    float intensity = 1;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderService;
    RenderSlot m_slot;
};

} // namespace tk
