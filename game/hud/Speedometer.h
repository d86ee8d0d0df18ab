#pragma once
// The truck's speed on the HUD, in km/h (one world unit is a metre), whole numbers, forward or in
// reverse alike.

#include <string>

#include "platform/core/CachedComponent.h"
#include "platform/core/Component.h"

namespace tk {

class Rigidbody;
class Text;
class UIController;

class Speedometer : public Component {
public:
    Ref<UIController> ui; ///< the HUD, whose CurrentCar is the truck (with its Rigidbody)
    Ref<Text> speedText;  ///< "42 km/h"

    void LateUpdate() override;

    /// What the speedometer writes for `unitsPerSecond`.
    [[nodiscard]] static std::string Label(float unitsPerSecond);

private:
    CachedComponent<Rigidbody> m_body;
    long m_shownKmh = -1; ///< the whole km/h of `m_label`
    std::string m_label;
};

} // namespace tk
