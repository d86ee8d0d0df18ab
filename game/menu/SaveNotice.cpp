#include "game/menu/SaveNotice.h"

#include <cctype>

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Text.h"

namespace tk {

TK_COMPONENT(SaveNotice) {
    r.required("panel", &SaveNotice::panel);
    r.required("reasonText", &SaveNotice::reasonText);
    r.field("seconds", &SaveNotice::seconds);
}

namespace {
// "the disk is full" -> "The disk is full."
std::string Sentence(std::string reason) {
    if (reason.empty()) return reason;
    reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
    if (reason.back() != '.') reason += '.';
    return reason;
}
} // namespace

void SaveNotice::Update() {
    if (m_done) return;
    if (!m_shown) {
        StorePersistence persistence = store().persistence();
        if (persistence.persisting) return;
        m_shown = true;
        reasonText->SetText(Sentence(persistence.reason));
    }
    // Stopped game time means a panel, the prompt or a video is up: the notice waits for it.
    bool visible = time().timeScale() > 0;
    if (panel->activeSelf() != visible) panel->SetActive(visible);
    if (!visible) return;
    m_up += time().unscaledDeltaTime();
    if (m_up < seconds) return;
    panel->SetActive(false);
    m_done = true;
}

} // namespace tk
