/*
 * Copies a camera's picture onto the GUI, acting on repaint events alone. The target rectangle is
 * taken in reference pixels, then scaled to the real screen just before drawing.
 */
#include "game/garage/GarageView.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/render/GuiEvent.h"
#include "platform/render/UiMaterial.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTween.h"

namespace tk {

TK_COMPONENT(GarageView) {
    r.required("texture", &GarageView::texture);
    r.required("material", &GarageView::material);
    r.field("frame", &GarageView::frame);
    r.field("position", &GarageView::position);
    r.field("size", &GarageView::size);
}

void GarageView::OnGUI(GuiEvent& event) {
    if (event.type != GuiEvent::Type::Repaint) return;
    Ref<UiTween> tween = GetComponent<UiTween>();
    // A panel without a UiTween skips this test and is drawn at each repaint.
    if (tween && (!tween->isOpen || tween->animating())) return;
    Rect r{position.x, position.y, size.x, size.y};
    if (const GameObject* f = frame.get()) r = engine().service<UiSystem>().ScreenRect(*f);
    // Each axis scales by itself: on a screen twice the reference width, x 24 becomes 48 and width
    // 480 becomes 960.
    float sx = event.screenWidth / UiSystem::kReferenceWidth;
    float sy = event.screenHeight / UiSystem::kReferenceHeight;
    event.DrawTexture({r.x * sx, r.y * sy, r.width * sx, r.height * sy}, texture, material);
}

} // namespace tk
