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

namespace {
long Kmh(float unitsPerSecond) {
    constexpr float kKmhPerUnitPerSecond = 3.6f;
    constexpr float kFastestShown = 1e5f; // km/h; beyond it the physics has lost the truck
    float kmh = std::fabs(unitsPerSecond) * kKmhPerUnitPerSecond;
    return kmh < kFastestShown ? std::lround(kmh) : -1; // -1: not shown
}
} // namespace

std::string Speedometer::Label(float unitsPerSecond) {
    long kmh = Kmh(unitsPerSecond);
    return kmh < 0 ? "" : std::to_string(kmh) + " km/h";
}

void Speedometer::LateUpdate() {
    const Ref<GameObject>& truck = ui->CurrentCar;
    if (!truck) return; // a HUD placed without a truck (a test scene) has no speed to show
    Vector3 v = Ref<Rigidbody>(m_body.Of(&*truck))->velocity();
    float speed = std::sqrt(v.x * v.x + v.z * v.z);
    // The label is made again only when its whole number changes.
    Text& text = *speedText;
    long kmh = Kmh(speed);
    if (kmh != m_shownKmh) {
        m_label = Label(speed);
        m_shownKmh = kmh;
    }
    if (text.text() != m_label) text.SetText(m_label);
}

} // namespace tk
