#pragma once
// A small legend of the radar's colours: the first time a kind of station is switched on in the level
// (at the start, or later when a station appears after another is done), the legend shows one entry
// per kind on the map for `showSeconds` of game time, so it waits behind the tutorial and the pause.
// Its entries are packed from the left in kind order; the panel takes their width.

#include <array>
#include <vector>

#include "game/hud/StationKind.h"
#include "platform/core/Component.h"

namespace tk {

class GoalGuide;
class RectTransform;
class TipQueue;

class StationLegend : public Component {
public:
    Ref<GoalGuide> guide;                 ///< whose stations are looked at
    Ref<RectTransform> panel;             ///< the legend's backdrop, shown while it is up
    std::vector<Ref<RectTransform>> rows; ///< one entry per kind, in StationKind order
    float showSeconds = 8;                ///< how long it stays up, seconds of game time
    float padding = 8;                    ///< reference pixels at the panel's ends

    void LateUpdate() override;

    /// True while the legend is up.
    [[nodiscard]] bool showing() const { return m_left > 0; }

private:
    void Layout(const std::array<bool, kStationKindCount>& present);

    std::array<bool, kStationKindCount> m_seen{};
    float m_left = 0;
    Ref<TipQueue> m_queue; // beside it, when the HUD has one: the legend waits while another tip shows
    bool m_queueLooked = false;
};

} // namespace tk
