#include "game/controls/MobileInputGet.h"

#include <algorithm>
#include <cmath>

#include "game/controls/MobileInput.h"
#include "game/level/GameManager.h"
#include "game/menu/PlayerSettings.h"
#include "game/stations/Gallons.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Reflect.h"
#include "platform/roads/RoadNetwork.h"
#include "platform/ui/SteeringWheel.h"
#include "platform/vehicle/VehiclePhysics.h"

namespace tk {

TK_COMPONENT(MobileInputGet) {
    r.field("steerFactor", &MobileInputGet::steerFactor);
    r.field("flipFactor", &MobileInputGet::flipFactor);
    r.field("deltaFactor", &MobileInputGet::deltaFactor);
    r.required("steering", &MobileInputGet::steering);
    r.field("steer", &MobileInputGet::steer);
    r.field("tilt", &MobileInputGet::tilt);
    r.field("button", &MobileInputGet::button);
}

void MobileInputGet::Start() {
    vp = GetComponent<VehiclePhysics>();
    setter = engine().FindObjectOfType<MobileInput>();
    level = engine().FindObjectOfType<GameManager>();
    sensitivity = static_cast<float>(ReadSetting(store(), Setting::SteeringSensitivity)) / 100;
    assist = assist && ReadSetting(store(), Setting::SteeringAssist) != 0;
}

void MobileInputGet::FixedUpdate() {
    if (!setter) return;
    const Input& in = input();
    accelerationDelta = in.acceleration() - accelerationPrev;
    accelerationPrev = in.acceleration();
    vp->SetAccelerator(setter->accel);
    vp->SetBrake(setter->brake);
    float wheel = vp->steering();
    if (steer)
        wheel = sensitivity * steering->GetComponent<SteeringWheel>()->value();
    else if (button)
        wheel = setter->steer;
    else if (tilt)
        wheel = sensitivity * steerFactor * (in.acceleration().x + deltaFactor * accelerationDelta.x);
    if (assist) {
        VehiclePhysics& v = *vp;
        float speed = v.forwardSpeed();
        float share = std::clamp(std::fabs(speed) / std::max(v.topSpeed, 1.0f), 0.0f, 1.0f);
        float lock = v.maxSteerAngle + (v.minSteerAngle - v.maxSteerAngle) * share;
        wheel = laneAssist.Steer(engine().service<RoadNetwork>().graph(), transform(), speed, wheel, lock,
                                 v.wheelBase, time().time());
    }
    vp->SetSteering(wheel);
    vp->SetHandBrake(setter->ebrake);
    vp->boost = setter->boost;
    if (const GameManager* gm = level.get()) vp->payload = gm->CurrentgalnCollected / kGallonsPerFill;
    vp->SetYaw(in.acceleration().x * flipFactor);
    vp->SetPitch(-in.acceleration().z * flipFactor);
}

} // namespace tk
