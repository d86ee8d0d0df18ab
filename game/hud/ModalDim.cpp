/*
 * Takes the largest progress among the active panels each frame and scales the Image's alpha by
 * it, so several open panels do not add up.
 */
#include "game/hud/ModalDim.h"

#include <algorithm>

#include "platform/core/Reflect.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTween.h"

namespace tk {

TK_COMPONENT(ModalDim) {
    r.field("panels", &ModalDim::panels);
    r.field("opacity", &ModalDim::opacity);
}

void ModalDim::LateUpdate() {
    float open = 0;
    for (const Ref<UiTween>& panel : panels)
        if (panel && panel->gameObject().activeInHierarchy()) open = std::max(open, panel->progress());
    Image& dim = *Ref<Image>(m_dim.Of(&gameObject()));
    bool shown = open > 0;
    if (dim.enabled() != shown) dim.SetEnabled(shown);
    // A panel half open at opacity 0.55 gives an alpha of 0.275.
    if (shown) dim.color.a = std::clamp(opacity, 0.0f, 1.0f) * open;
}

} // namespace tk
