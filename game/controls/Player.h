#pragma once
// Test controller: walks and turns a placeholder object straight from the "Horizontal" and
// "Vertical" input axes, without physics, for trying out the radar and mini-map without the truck.

#include "platform/core/Component.h"

namespace tk {

class Player : public Component {
public:
    float movementSpeed = 10; ///< world units per second at full forward input
    float turningSpeed = 60;  ///< degrees per second at full turning input

    void Update() override;
};

} // namespace tk
