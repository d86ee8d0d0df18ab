#pragma once
// A stand-in for the truck's driving in test scenes: gives its object's rigid body a velocity along a
// heading, once per call, and lets it coast (no drag, no engine). A collision that stops the body
// (the pedestrian hit) therefore stops it for good. Scripts drive it with
// {"call": "StandInDriver.SetSpeed", "arg": 8} and {"call": "StandInDriver.SetHeading", "arg": 90}.

#include "platform/core/Component.h"

namespace tk {

class StandInDriver : public Component {
public:
    float speed = 0;   ///< world units per second
    float heading = 0; ///< degrees of yaw: 0 north (+z), 90 east (+x)

    void Start() override { Apply(); }
    void SetSpeed(float unitsPerSecond);
    void SetHeading(float degrees);

private:
    void Apply();
};

} // namespace tk
