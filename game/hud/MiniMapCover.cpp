/*
 * Polls the covering panels and the exit prompt once a frame and writes the mini-map's enabled
 * state only when it differs from the result.
 */
#include "game/hud/MiniMapCover.h"

#include "game/controls/GUIManager.h"
#include "game/menu/exit.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"

namespace tk {

TK_COMPONENT(MiniMapCover) {
    r.field("covers", &MiniMapCover::covers);
}

void MiniMapCover::Start() {
    m_miniMap = engine().FindObjectOfType<GUIManager>();
}

bool MiniMapCover::covered() const {
    for (const Ref<GameObject>& cover : covers)
        if (cover && cover->activeInHierarchy()) return true;
    // The prompt object existing is not enough: it counts as cover only while its exitcall flag is
    // set.
    if (const GameObject* prompt = exit::instanc.get())
        if (const exit* e = m_prompt.Of(prompt); e && e->exitcall) return true;
    return false;
}

void MiniMapCover::LateUpdate() {
    if (!m_miniMap) return; // a level without a mini-map
    bool shown = !covered();
    if (m_miniMap->enabled() != shown) m_miniMap->SetEnabled(shown);
}

} // namespace tk
