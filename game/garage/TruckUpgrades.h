#pragma once
// On the truck prefab: when a level loads, fits what the garage sold (the stored upgrade steps and
// paint) to this truck. The engine steps raise its top speed and pull, the brake steps its brakes,
// the tank steps cut the leaks the stations start, and the paint colours the cab, the tank and the
// stripe of the truck and its trailer.

#include "platform/core/Component.h"

namespace tk {

class TruckUpgrades : public Component {
public:
    Ref<GameObject> trailer; ///< the truck's trailer, whose body carries the tank

    /// Fits the stored steps to the VehiclePhysics beside it (before anything drives it) and paints.
    void Awake() override;

    /// The steps fitted at load, 0..3, and the paint scheme.
    [[nodiscard]] int engineStep() const { return m_engine; }
    [[nodiscard]] int brakesStep() const { return m_brakes; }
    [[nodiscard]] int tankStep() const { return m_tank; }
    [[nodiscard]] int paint() const { return m_paint; }
    /// The share of a leak the fitted tank lets out (1 stock, 0 sealed for good).
    [[nodiscard]] float leakFactor() const;

    /// The leak share of `truck`: its TruckUpgrades' one, 1 for a truck without (or no truck).
    [[nodiscard]] static float LeakFactorOf(const GameObject* truck);

private:
    int m_engine = 0, m_brakes = 0, m_tank = 0, m_paint = 0;
};

} // namespace tk
