#pragma once
// Marks a renderer of the truck that the garage's paint colours: the cab, the tank or the tank's
// stripe. TruckUpgrades paints the level's truck with it, the garage its display truck.

#include <cstdint>

#include "platform/core/Component.h"

namespace tk {

struct PaintScheme;

class PaintedPart : public Component {
public:
    enum class Part : int32_t { Cab = 0, Tank = 1, Stripe = 2 };

    Part part = Part::Cab;

    /// Colours this object's MeshRenderer with `scheme`'s colour for its part.
    void Apply(const PaintScheme& scheme);
    /// Paints every part on `root` and below it (inactive ones too) with `scheme`.
    static void PaintAll(GameObject& root, const PaintScheme& scheme);
};

} // namespace tk
