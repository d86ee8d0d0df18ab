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
    const MobileInput& holder = *setter;
    accelerationDelta = in.acceleration() - accelerationPrev;
    accelerationPrev = in.acceleration();
    VehiclePhysics& vehicle = *vp;
    vehicle.SetAccelerator(holder.accel);
    vehicle.SetBrake(holder.brake);
    if (steer)
        vehicle.SetSteering(sensitivity * Ref<SteeringWheel>(m_wheel.Of(&*steering))->value());
    else if (button)
        vehicle.SetSteering(holder.steer);
    else if (tilt)
        vehicle.SetSteering(sensitivity * steerFactor *
                            (in.acceleration().x + deltaFactor * accelerationDelta.x));
    vehicle.SetHandBrake(holder.ebrake);
    vehicle.boost = holder.boost;
    vehicle.SetYaw(in.acceleration().x * flipFactor);
    vehicle.SetPitch(-in.acceleration().z * flipFactor);
}

} // namespace tk
