#pragma once
// On the garage panel: draws what the stand's camera films into a rectangle of the panel, while the
// panel is fully open (a panel still scaling in or out would not frame it).

#include "platform/core/Component.h"
#include "platform/values/Vector3.h"

namespace tk {

class RenderTexture;
class UiMaterial;

class GarageView : public Component {
public:
    Ref<RenderTexture> texture; ///< what the stand's camera renders into
    Ref<UiMaterial> material;   ///< how it is drawn
    Vector2 position{24, 140};  ///< the rectangle's top-left corner, reference pixels
    Vector2 size{480, 300};     ///< reference pixels

    void OnGUI(GuiEvent& event) override;
};

} // namespace tk
