/*
 * Feeds the truck's vehicle model once per physics step. Pedals, hand brake and boost pass through
 * from the input holder unchanged, while steering comes from one of three sources and may then be
 * corrected by the lane assist. Start looks up the vehicle, the holder and the level state that
 * FixedUpdate relies on; without a holder a step changes nothing.
 */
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
    // The setting is stored as a percentage: 150 becomes a gain of 1.5.
    sensitivity = static_cast<float>(ReadSetting(store(), Setting::SteeringSensitivity)) / 100;
    // The stored setting can only switch the assist off here: a false set before Start stays
    // false.
    assist = assist && ReadSetting(store(), Setting::SteeringAssist) != 0;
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
    // Wheel mode wins over buttons, and buttons over tilt, if several flags are set. With none
    // set, the vehicle's present steering is handed back to it.
    float wheel = vehicle.steering();
    if (steer)
        wheel = sensitivity * Ref<SteeringWheel>(m_wheel.Of(&*steering))->value();
    else if (button)
        wheel = holder.steer;
    else if (tilt)
        wheel = sensitivity * steerFactor * (in.acceleration().x + deltaFactor * accelerationDelta.x);
    if (assist) {
        float speed = vehicle.forwardSpeed();
        // 0 at standstill, 1 at top speed or beyond; the floor of 1 avoids dividing by zero. With
        // steering angles of 40 and 10, half of top speed gives a lock of 25.
        float share = std::clamp(std::fabs(speed) / std::max(vehicle.topSpeed, 1.0f), 0.0f, 1.0f);
        float lock = vehicle.maxSteerAngle + (vehicle.minSteerAngle - vehicle.maxSteerAngle) * share;
        wheel = laneAssist.Steer(engine().service<RoadNetwork>().graph(), transform(), speed, wheel, lock,
                                 vehicle.wheelBase, time().time());
    }
    vehicle.SetSteering(wheel);
    vehicle.SetHandBrake(holder.ebrake);
    vehicle.boost = holder.boost;
    if (const GameManager* gm = level.get()) vehicle.payload = gm->CurrentgalnCollected / kGallonsPerFill;
    vehicle.SetYaw(in.acceleration().x * flipFactor);
    vehicle.SetPitch(-in.acceleration().z * flipFactor);
}

} // namespace tk
