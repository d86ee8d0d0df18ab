#include "game/hud/TipQueue.h"

#include <algorithm>

#include "game/level/TriggerActionScript.h"
#include "game/level/TriggerActionScript_Old.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace tk {

TK_COMPONENT(TipQueue) {
    r.field("goalPanel", &TipQueue::goalPanel);
    r.field("gap", &TipQueue::gap);
}

namespace {
bool Shows(const GameObject* o) {
    return o && o->activeInHierarchy() && !o->isDestroying();
}
} // namespace

void TipQueue::Start() {
    auto add = [this](const Ref<GameObject>& panel) {
        if (!panel) return;
        for (const Tip& t : m_tips)
            if (t.panel.get() == panel.get()) return;
        m_tips.push_back({panel});
    };
    for (const auto& object : engine().objects()) {
        for (TriggerActionScript* zone : object->GetComponents<TriggerActionScript>())
            add(zone->PointUI);
        for (TriggerActionScript_Old* zone : object->GetComponents<TriggerActionScript_Old>())
            add(zone->PointUI);
    }
}

bool TipQueue::Busy(const GameObject& asking) const {
    for (const Tip& t : m_tips)
        if (t.panel.get() != &asking && (t.waiting || Shows(t.panel.get()))) return true;
    return false;
}

void TipQueue::LateUpdate() {
    if (m_showing >= 0 && !Shows(m_tips[static_cast<size_t>(m_showing)].panel.get())) m_showing = -1;
    for (size_t i = 0; i < m_tips.size(); ++i) {
        Tip& tip = m_tips[i];
        GameObject* panel = tip.panel.get();
        if (!panel || !Shows(panel) || static_cast<int>(i) == m_showing) continue;
        if (m_showing < 0) {
            m_showing = static_cast<int>(i);
            KeepClearOfTheGoal(*panel);
        } else {
            // Another tip holds the screen: this one waits its turn.
            panel->SetActive(false);
            tip.waiting = true;
        }
    }
    if (m_showing >= 0) return;
    for (size_t i = 0; i < m_tips.size(); ++i) {
        Tip& tip = m_tips[i];
        if (!tip.waiting || !tip.panel) continue;
        tip.waiting = false;
        tip.panel->SetActive(true);
        m_showing = static_cast<int>(i);
        KeepClearOfTheGoal(*tip.panel);
        return;
    }
}

void TipQueue::KeepClearOfTheGoal(GameObject& tip) {
    for (Tip& t : m_tips)
        if (t.panel.get() == &tip) {
            if (t.placed) return;
            t.placed = true;
        }
    RectTransform* rect = tip.GetComponent<RectTransform>().get();
    if (!rect || !goalPanel) return;
    UiSystem& ui = engine().service<UiSystem>();
    Rect goal = ui.RestingRect(goalPanel->gameObject()), mine = ui.RestingRect(tip);
    bool overlaps = mine.x < goal.x + goal.width && goal.x < mine.x + mine.width &&
                    mine.y < goal.y + goal.height && goal.y < mine.y + mine.height;
    if (!overlaps) return;
    // Down by the overlap, in the tip's own reference pixels (y grows downward).
    float scale = mine.height > 0 ? rect->sizeDelta.y / mine.height : 1.0f;
    float down = (goal.y + goal.height + gap - mine.y) * (scale > 0 ? scale : 1.0f);
    rect->anchoredPosition.y += down;
}

} // namespace tk
