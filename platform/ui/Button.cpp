#include "platform/ui/Button.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"

namespace tk {

TK_COMPONENT_BASE(Button, Selectable) {
    r.field("onClick", &Button::onClick);
}

void Button::OnPointerUp(Vector2 /*position*/, bool over) {
    if (over) Click();
}

void Button::Click() {
    if (!interactable() || !isActiveAndEnabled()) return;
    Engine& e = engine();
    // A click that started a timed sequence or asked for a scene load has begun something that takes
    // a while (a fade, a loading panel); a second tap before it ends would start it again.
    Scheduler& scheduler = e.scheduler();
    std::erase_if(m_started, [&](const SequenceTicket& t) { return !scheduler.IsRunning(t); });
    if (!m_started.empty() || (m_askedLoad && e.scenes().pendingLoad())) {
        if (e.trace().enabled())
            e.trace().Emit("clickIgnored", {{"object", gameObject().name}, {"reason", std::string("busy")}});
        return;
    }
    bool loadBefore = e.scenes().pendingLoad().has_value();
    std::vector<SequenceTicket> started;
    {
        struct Recording {
            Scheduler& s;
            ~Recording() { s.StopRecording(); }
        } recording{scheduler};
        scheduler.StartRecording(&started);
        onClick.Invoke(e);
    }
    std::erase_if(started, [&](const SequenceTicket& t) { return !scheduler.IsRunning(t); });
    m_started = std::move(started);
    m_askedLoad = !loadBefore && e.scenes().pendingLoad().has_value();
}

} // namespace tk
