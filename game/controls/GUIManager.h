#pragma once
// Draws the mini-map camera's image through its material into a fixed rectangle at the top right of
// the screen, on every repaint of the interface pass.

#include "platform/core/Component.h"
#include "platform/render/GuiEvent.h"

namespace tk {

class RenderTexture;
class UiMaterial;

class GUIManager : public Component {
public:
    Ref<RenderTexture> MiniMapTexture; ///< what the mini-map camera renders into
    Ref<UiMaterial> MiniMapMaterial;   ///< how it is drawn (a round mask)
    float offset = 0;                  ///< set to 10 on wake; nothing reads it

    void Awake() override { offset = 10; }
    void OnGUI(GuiEvent& event) override;
};

} // namespace tk
