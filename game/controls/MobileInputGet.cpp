#include "game/controls/MobileInputGet.h"

#include "game/controls/MobileInput.h"
#include "game/menu/PlayerSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Reflect.h"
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
    sensitivity = static_cast<float>(ReadSetting(store(), Setting::SteeringSensitivity)) / 100;
}

void MobileInputGet::FixedUpdate() {
    if (!setter) return;
    const Input& in = input();
    accelerationDelta = in.acceleration() - accelerationPrev;
    accelerationPrev = in.acceleration();
    vp->SetAccelerator(setter->accel);
    vp->SetBrake(setter->brake);
    if (steer)
        vp->SetSteering(sensitivity * steering->GetComponent<SteeringWheel>()->value());
    else if (button)
        vp->SetSteering(setter->steer);
    else if (tilt)
        vp->SetSteering(sensitivity * steerFactor *
                        (in.acceleration().x + deltaFactor * accelerationDelta.x));
    vp->SetHandBrake(setter->ebrake);
    vp->boost = setter->boost;
    vp->SetYaw(in.acceleration().x * flipFactor);
    vp->SetPitch(-in.acceleration().z * flipFactor);
}

} // namespace tk
