#include "game/hud/Speedometer.h"

#include <cmath>
#include <string>

#include "game/hud/UIController.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"

namespace tk {

TK_COMPONENT(Speedometer) {
    r.field("ui", &Speedometer::ui);
    r.field("speedText", &Speedometer::speedText);
}

std::string Speedometer::Label(float unitsPerSecond) {
    constexpr float kKmhPerUnitPerSecond = 3.6f;
    constexpr float kFastestShown = 1e5f; // km/h; beyond it the physics has lost the truck
    float kmh = std::fabs(unitsPerSecond) * kKmhPerUnitPerSecond;
    if (!(kmh < kFastestShown)) return "";
    return std::to_string(std::lround(kmh)) + " km/h";
}

void Speedometer::LateUpdate() {
    const Ref<GameObject>& truck = ui->CurrentCar;
    if (!truck) return; // a HUD placed without a truck (a test scene) has no speed to show
    Vector3 v = truck->GetComponent<Rigidbody>()->velocity();
    std::string label = Label(std::sqrt(v.x * v.x + v.z * v.z));
    if (speedText->text() != label) speedText->SetText(label);
}

} // namespace tk
