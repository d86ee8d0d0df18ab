/*
 * Each LateUpdate collects the kinds among the guide's active stations; a kind not met before lays
 * the entries out again and restarts the countdown. The backdrop follows that countdown, and stays
 * hidden with the time held while a TipQueue on the same object reports another tip. m_seen is
 * never cleared here, so a kind that goes away and comes back does not raise the legend again.
 */
#include "game/hud/StationLegend.h"

#include "game/hud/GoalGuide.h"
#include "game/hud/TipQueue.h"
#include "game/stations/OilStation.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace tk {

TK_COMPONENT(StationLegend) {
    r.field("guide", &StationLegend::guide);
    r.field("panel", &StationLegend::panel);
    r.field("rows", &StationLegend::rows);
    r.field("showSeconds", &StationLegend::showSeconds);
    r.field("padding", &StationLegend::padding);
}

void StationLegend::Layout(const std::array<bool, kStationKindCount>& present) {
    float x = padding;
    // A row's index is its StationKind value, so the rows and the enum must keep the same order.
    for (size_t i = 0; i < rows.size() && i < present.size(); ++i) {
        RectTransform& row = *rows[i];
        bool shown = present[i];
        if (row.gameObject().activeSelf() != shown) row.gameObject().SetActive(shown);
        if (!shown) continue;
        auto kind = static_cast<StationKind>(i);
        if (Ref<Image> dot = row.gameObject().GetComponentInChildren<Image>()) dot->color = KindColour(kind);
        if (Ref<Text> name = row.gameObject().GetComponentInChildren<Text>();
            name && name->text() != KindName(kind))
            name->SetText(KindName(kind));
        row.anchoredPosition.x = x;
        x += row.sizeDelta.x;
    }
    // With padding 8 and two shown rows 50 and 60 wide, the rows sit at 8 and 58 and the panel
    // becomes 126 wide; hidden rows take no width.
    panel->sizeDelta.x = x + padding;
}

void StationLegend::LateUpdate() {
    std::array<bool, kStationKindCount> present{};
    bool fresh = false;
    for (const OilStation* station : guide->stations()) {
        if (!station->gameObject().activeInHierarchy()) continue;
        auto kind = static_cast<size_t>(KindOf(*station));
        present[kind] = true;
        if (!m_seen[kind]) fresh = m_seen[kind] = true;
    }
    // Another tip on screen (a zone's guidance): the legend waits its turn, its time held.
    if (!m_queueLooked) {
        // Looked up once, even when the result is null.
        m_queue = GetComponent<TipQueue>();
        m_queueLooked = true;
    }
    bool waiting = m_queue && m_queue->Busy(panel->gameObject());
    if (fresh) {
        m_left = showSeconds;
        Layout(present);
    } else if (m_left > 0 && !waiting) {
        m_left -= time().deltaTime();
    }
    bool up = m_left > 0 && !waiting;
    GameObject& backdrop = panel->gameObject();
    if (backdrop.activeSelf() != up) backdrop.SetActive(up);
}

} // namespace tk
