/*
 * Draws one textured rectangle per repaint event, placed in proportion to the screen.
 */
#include "game/controls/GUIManager.h"

#include "platform/core/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/render/UiMaterial.h"

namespace tk {

TK_COMPONENT(GUIManager) {
    r.required("MiniMapTexture", &GUIManager::MiniMapTexture);
    r.required("MiniMapMaterial", &GUIManager::MiniMapMaterial);
    r.field("offset", &GUIManager::offset);
}

void GUIManager::OnGUI(GuiEvent& event) {
    if (event.type != GuiEvent::Type::Repaint) return;
    float w = event.screenWidth;
    float h = event.screenHeight;
    // On a 1000 by 500 screen the rectangle starts at (800, 25) and measures 180 by 140, leaving
    // 2% of the width free at the right.
    event.DrawTexture({0.8f * w, 0.05f * h, 0.18f * w, 0.28f * h}, MiniMapTexture, MiniMapMaterial);
}

} // namespace tk
