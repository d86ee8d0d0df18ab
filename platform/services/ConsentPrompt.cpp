#include "platform/services/ConsentPrompt.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/services/AdsKit.h"

namespace tk {

TK_COMPONENT(ConsentPrompt) {
    r.field("consentKey", &ConsentPrompt::consentKey);
    r.op("Accept", &ConsentPrompt::Accept);
    r.op("Decline", &ConsentPrompt::Decline);
}

void ConsentPrompt::Start() {
    m_pending = store().getInt(kAskedKey, 0) == 0;
    // The game relies on this start to let game time run again in the menu scene (a level left from
    // a paused, completed or failed panel leaves the time scale at 0).
    time().SetTimeScale(m_pending ? 0.0f : 1.0f);
    if (!m_pending) gameObject().SetActive(false);
}

void ConsentPrompt::Accept() {
    Answer(true);
}

void ConsentPrompt::Decline() {
    Answer(false);
}

void ConsentPrompt::Answer(bool agreed) {
    if (!m_pending) {
        log().Info("ConsentPrompt: no consent question is open");
        return;
    }
    m_pending = false;
    store().setInt(consentKey, agreed ? 1 : 0);
    store().setInt(kAskedKey, 1);
    engine().service<AdsKit>().SetConsent(agreed);
    time().SetTimeScale(1);
    gameObject().SetActive(false);
}

} // namespace tk
