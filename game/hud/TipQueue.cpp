#include "game/hud/TipQueue.h"

#include <algorithm>

#include "game/level/TriggerActionScript.h"
#include "game/level/TriggerActionScript_Old.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTween.h"

namespace tk {

TK_COMPONENT(TipQueue) {
    r.field("goalPanel", &TipQueue::goalPanel);
    r.field("gap", &TipQueue::gap);
}

namespace {
bool Shows(const GameObject* o) {
    return o && o->activeInHierarchy() && !o->isDestroying();
}

// On screen and staying: a panel on its way out no longer holds the screen.
bool Holds(const GameObject* o) {
    if (!Shows(o)) return false;
    const UiTween* tween = o->GetComponent<UiTween>().get();
    return !tween || tween->isOpen;
}
} // namespace

void TipQueue::Start() {
    auto add = [this](const Ref<GameObject>& panel) {
        // Only interface panels are tips (a drive-through pad's zone points at its pad).
        if (!panel || !panel->GetComponent<RectTransform>()) return;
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
    if (m_showing >= 0 && !Holds(m_tips[static_cast<size_t>(m_showing)].panel.get())) m_showing = -1;
    for (size_t i = 0; i < m_tips.size(); ++i) {
        Tip& tip = m_tips[i];
        GameObject* panel = tip.panel.get();
        if (!panel || !Holds(panel) || static_cast<int>(i) == m_showing) continue;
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
    // Laid out over the goal line (an edge grazing it, on a small screen, is left alone).
    constexpr float kGraze = 24;
    bool overlaps = goalPanel->gameObject().activeInHierarchy() &&
                    std::min(mine.x + mine.width, goal.x + goal.width) - std::max(mine.x, goal.x) > kGraze &&
                    std::min(mine.y + mine.height, goal.y + goal.height) - std::max(mine.y, goal.y) > 0;
    if (!overlaps) return;
    // Down by the overlap, in the tip's own reference pixels (y grows downward).
    float scale = mine.height > 0 ? rect->sizeDelta.y / mine.height : 1.0f;
    float down = (goal.y + goal.height + gap - mine.y) * (scale > 0 ? scale : 1.0f);
    rect->anchoredPosition.y += down;
}

} // namespace tk
