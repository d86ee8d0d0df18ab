#pragma once
// On the garage panel: draws what the stand's camera films over the panel's frame for it (where the
// interface lays the frame out, so that it grows with the panel on a small screen), or into a fixed
// rectangle of the reference screen when no frame is set, while the panel is fully open (a panel
// still scaling in or out would not frame it).

#include "platform/core/Component.h"
#include "platform/values/Vector3.h"

namespace tk {

class RenderTexture;
class UiMaterial;

class GarageView : public Component {
public:
    Ref<RenderTexture> texture; ///< what the stand's camera renders into
    Ref<UiMaterial> material;   ///< how it is drawn
    Ref<GameObject> frame;      ///< the interface element the picture covers; none: position and size
    Vector2 position{24, 140};  ///< the rectangle's top-left corner, reference pixels
    Vector2 size{480, 300};     ///< reference pixels

    void OnGUI(GuiEvent& event) override;
};

} // namespace tk
