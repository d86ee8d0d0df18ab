#pragma once
// The input feeder on the truck: every physics step it hands the MobileInput holder's values to the
// truck's VehiclePhysics, steering by the current mode (on-screen wheel, left / right buttons, or
// tilting the device). The HUD's steering-mode button switches the mode through `steer`, `button`
// and `tilt`. The wheel and the tilt steer as strongly as the player's steering sensitivity says. The
// oil on board (the level state's load) is the truck's payload: a full tank pulls away more gently. The
// steering assist keeps a slow truck in its lane while the player does not steer.

#include "game/controls/LaneAssist.h"
#include "platform/core/CachedComponent.h"
#include "platform/core/Component.h"
#include "platform/values/Vector3.h"

namespace tk {

class GameManager;
class MobileInput;
class SteeringWheel;
class VehiclePhysics;

class MobileInputGet : public Component {
private:
    Ref<VehiclePhysics> vp;
    Ref<MobileInput> setter;
    Ref<GameManager> level; // its load is the truck's payload
    LaneAssist laneAssist;

public:
    float steerFactor = 1;  ///< gain of tilt steering
    float flipFactor = 1;   ///< gain of the yaw and pitch inputs
    float deltaFactor = 10; ///< weight of the change in tilt per physics step

private:
    Vector3 accelerationPrev;
    Vector3 accelerationDelta;
    CachedComponent<SteeringWheel> m_wheel; // the wheel of `steering`

public:
    Ref<GameObject> steering; ///< the object of the on-screen SteeringWheel
    bool steer = true;        ///< wheel mode
    bool tilt = false;        ///< tilt mode
    bool button = false;      ///< button mode
    /// The player's steering sensitivity (the stored `steeringSensitivity`, 0.5..2): the wheel's and
    /// the tilt's gain. The buttons mode steers at full lock either way.
    float sensitivity = 1;
    /// The steering assist (LaneAssist): on as the stored `steeringAssist` says; the bot's own play
    /// switches it off.
    bool assist = true;

    void Start() override;
    void FixedUpdate() override;
};

} // namespace tk
