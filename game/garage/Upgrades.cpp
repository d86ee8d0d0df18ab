/*
 * Holds the upgrade price table and the leak share per tank step.
 */
#include "game/garage/Upgrades.h"

#include <algorithm>

#include "game/menu/StoredKeys.h"

namespace tk {

// The enum value is the row index, so rows must keep the enum's order.
const UpgradeInfo& Upgrades::Of(Upgrade kind) {
    static const std::array<UpgradeInfo, 3> table = {{
        {Upgrade::Engine, StoredKeys::kUpgradeEngine, "Engine", {250, 500, 900}},
        {Upgrade::Brakes, StoredKeys::kUpgradeBrakes, "Brakes", {150, 300, 600}},
        {Upgrade::Tank, StoredKeys::kUpgradeTank, "Tank", {200, 400, 800}},
    }};
    return table[static_cast<size_t>(kind)];
}

// Steps outside the range are clamped: -1 gives 1, 5 gives 0.
float Upgrades::LeakFactor(int tankStep) {
    static constexpr std::array<float, kSteps + 1> factors = {1.0f, 0.5f, 0.25f, 0.0f};
    return factors[static_cast<size_t>(std::clamp(tankStep, 0, kSteps))];
}

} // namespace tk
