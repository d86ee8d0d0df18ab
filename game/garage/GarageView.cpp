#include "game/garage/GarageView.h"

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
    r.field("position", &GarageView::position);
    r.field("size", &GarageView::size);
}

void GarageView::OnGUI(GuiEvent& event) {
    if (event.type != GuiEvent::Type::Repaint) return;
    Ref<UiTween> tween = GetComponent<UiTween>();
    if (tween && (!tween->isOpen || tween->animating())) return;
    float sx = event.screenWidth / UiSystem::kReferenceWidth;
    float sy = event.screenHeight / UiSystem::kReferenceHeight;
    event.DrawTexture({position.x * sx, position.y * sy, size.x * sx, size.y * sy}, texture, material);
}

} // namespace tk
