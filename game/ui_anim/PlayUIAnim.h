#pragma once
// Plays an interface object's entry animation a set time after the component starts, so that the
// elements of a screen appear one after another. The main menu also schedules PlayAnim on its own
// elements; an element that only the menu should toggle carries this component disabled, since an
// enabled one would toggle it a second time from its own start.

#include "platform/core/Component.h"

namespace tk {

class PlayUIAnim : public Component {
public:
    float delay = 0; ///< seconds of scaled game time from the start to the animation

    void Start() override;
    /// Toggles the panel animation of the component's own object.
    void PlayAnim();
};

} // namespace tk
