#pragma once
// The knock of the truck (or its trailer) hitting something solid: a cue for the level's CuePlayer,
// as strong as the impact was fast, and so a knock and a pulse of vibration. Pedestrians and cars are
// not knocked (their hits have their own cues), nor the truck and its trailer, and a knock within a moment of
// the last one is not repeated, so scraping along a wall does not rattle.

#include "platform/core/Component.h"

namespace tk {

class ImpactKnock : public Component {
public:
    float softSpeed = 1.5f;    ///< units/s of impact below which nothing is heard
    float hardSpeed = 15;      ///< units/s of impact that knock at full strength
    float quietSeconds = 0.3f; ///< real seconds after a knock before the next one

    void OnCollisionEnter(const Collision& collision) override;

private:
    double m_last = -1e9;
};

} // namespace tk
