#pragma once
// What the garage sells for the truck, step by step: each upgrade's store key, name, prices and
// what each step does to the truck. One table, read by the garage (prices), by TruckUpgrades (the
// effects) and by the docs.

#include <array>

namespace tk {

enum class Upgrade { Engine, Brakes, Tank };

struct UpgradeInfo {
    Upgrade kind;
    const char* key;           ///< its store key (StoredKeys)
    const char* name;          ///< as the garage shows it
    std::array<int, 3> prices; ///< coins for steps 1, 2 and 3
};

struct Upgrades {
    static constexpr int kSteps = 3;

    // What each step adds to the truck's vehicle tuning (VehiclePhysics: units/s, units/s²).
    static constexpr float kTopSpeedPerEngineStep = 2;    ///< top speed and boost top speed
    static constexpr float kPullPerEngineStep = 0.5f;     ///< engine and boost pull at low speed
    static constexpr float kBrakePerStep = 1.5f;          ///< full brake deceleration
    static constexpr float kHandBrakePerBrakeStep = 1.0f; ///< full hand brake deceleration

    [[nodiscard]] static const UpgradeInfo& Of(Upgrade kind);
    /// Share of a leak the tank lets out at tank step 0..3: a sealed tank halves it, the next step
    /// halves it again and the last stops it.
    [[nodiscard]] static float LeakFactor(int tankStep);
};

} // namespace tk
