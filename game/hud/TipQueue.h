#pragma once
// Tips take turns and keep clear of the goal line. The tips are the guidance panels of the level's
// trigger zones and the station legend: while one guidance panel shows, another that opens waits hidden
// and shows once the first has gone; the legend steps aside for them, its time held until the screen is
// free (StationLegend asks Busy).
// A tip laid out over the goal panel is moved down to just below it when it shows.

#include <vector>

#include "platform/core/Component.h"

namespace tk {

class RectTransform;

class TipQueue : public Component {
public:
    Ref<RectTransform> goalPanel; ///< the goal line's panel, which no tip covers
    float gap = 6;                ///< reference pixels kept between the goal panel and a tip moved below it

    /// Collects the guidance panels of the level's trigger zones.
    void Start() override;
    /// Holds back a tip that opened while another shows, and lets the next one show once it has gone.
    void LateUpdate() override;
    /// True while a guidance panel other than `asking` shows or waits to.
    [[nodiscard]] bool Busy(const GameObject& asking) const;

private:
    void KeepClearOfTheGoal(GameObject& tip);

    struct Tip {
        Ref<GameObject> panel;
        bool waiting = false; ///< opened while another showed: hidden until its turn
        bool placed = false;  ///< checked against the goal panel
    };
    std::vector<Tip> m_tips;
    int m_showing = -1; ///< the guidance panel on screen, or -1
};

} // namespace tk
