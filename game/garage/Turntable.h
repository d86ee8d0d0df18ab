#pragma once
// Turns its object about the vertical axis at a steady rate of real time (the garage's stand turns
// while the menu's game time is stopped, too).

#include "platform/core/Component.h"

namespace tk {

class Turntable : public Component {
public:
    float degreesPerSecond = 24; ///< real time

    void Update() override;

private:
    float m_angle = 0;
};

} // namespace tk
