/*
 * Reads the stored steps and paint once, in Awake, and keeps them in members. Engine and brake
 * steps are added to the vehicle's tuning there and the paint is applied to truck and trailer. The
 * tank step changes nothing at load; it takes effect when leakFactor is asked for.
 */
#include "game/garage/TruckUpgrades.h"

#include <string>

#include "game/garage/PaintedPart.h"
#include "game/garage/Paints.h"
#include "game/garage/Upgrades.h"
#include "game/progress/StoredProgress.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/vehicle/VehiclePhysics.h"

namespace tk {

TK_COMPONENT(TruckUpgrades) {
    r.field("trailer", &TruckUpgrades::trailer);
}

void TruckUpgrades::Awake() {
    StoredProgress progress(store(), log());
    m_engine = progress.Step(Upgrades::Of(Upgrade::Engine).key);
    m_brakes = progress.Step(Upgrades::Of(Upgrade::Brakes).key);
    m_tank = progress.Step(Upgrades::Of(Upgrade::Tank).key);
    m_paint = progress.Paint(Paints::Count());
    // The steps add to whatever tuning the vehicle already has, so this must run once per truck; a
    // second run would stack. Engine step 2 adds 4 to both top speeds and 1 to both accelerations;
    // brake step 3 adds 4.5 and 3.
    if (Ref<VehiclePhysics> vehicle = GetComponent<VehiclePhysics>()) {
        float engine = static_cast<float>(m_engine), brakes = static_cast<float>(m_brakes);
        vehicle->topSpeed += engine * Upgrades::kTopSpeedPerEngineStep;
        vehicle->boostTopSpeed += engine * Upgrades::kTopSpeedPerEngineStep;
        vehicle->engineAcceleration += engine * Upgrades::kPullPerEngineStep;
        vehicle->boostAcceleration += engine * Upgrades::kPullPerEngineStep;
        vehicle->brakeDeceleration += brakes * Upgrades::kBrakePerStep;
        vehicle->handBrakeDeceleration += brakes * Upgrades::kHandBrakePerBrakeStep;
    }
    const PaintScheme& scheme = Paints::Of(m_paint);
    PaintedPart::PaintAll(gameObject(), scheme);
    // Painting sets colours outright, so a trailer that also sits below the truck just gets the
    // same paint twice.
    if (trailer) PaintedPart::PaintAll(*trailer, scheme);
    // A stock truck says nothing, so the runs of a fresh store stay as they were.
    if (m_engine + m_brakes + m_tank + m_paint > 0)
        log().Info("truck fitted: engine " + std::to_string(m_engine) + ", brakes " +
                   std::to_string(m_brakes) + ", tank " + std::to_string(m_tank) + ", paint " + scheme.name);
}

float TruckUpgrades::leakFactor() const {
    return Upgrades::LeakFactor(m_tank);
}

// The fallback of 1 leaves a leak at full strength when multiplied in.
float TruckUpgrades::LeakFactorOf(const GameObject* truck) {
    if (!truck) return 1;
    Ref<TruckUpgrades> upgrades = truck->GetComponent<TruckUpgrades>();
    return upgrades ? upgrades->leakFactor() : 1.0f;
}

} // namespace tk
