#pragma once
// Colours the radar's blips by the kind of station they track (StationKind) and marks the blip of the
// current goal's station: it pulses larger than the others. The radar is found in the scene when this
// component first runs, after the radar has made its blips.

#include <vector>

#include "platform/core/Component.h"

namespace tk {

class GoalGuide;
class Radar;

class RadarKindColours : public Component {
public:
    Ref<GoalGuide> guide;     ///< whose goal is marked
    float goalScale = 1.8f;   ///< the goal blip's size against the others, at the top of its pulse
    float pulseSeconds = 0.8; ///< one swell and shrink of the goal blip, seconds of real time

    /// Colours the blips once, then pulses the goal's every frame (the others are set back to their
    /// size when the goal moves on).
    void LateUpdate() override;

private:
    struct Sprite {
        Ref<GameObject> tracked; ///< the station the blip follows
        Ref<GameObject> sprite;  ///< the blip's "radarSprite"
        Vector3 scale;           ///< its size as the template made it
    };
    void Colour(Radar& radar);

    bool m_coloured = false;
    std::vector<Sprite> m_sprites;
    double m_clock = 0;
    ObjectId m_marked;    ///< the goal whose blips pulse (a null id: none)
    bool m_sized = false; ///< every blip has been given its size for that goal
};

} // namespace tk
