/*
 * The three trigger callbacks all go through Note, which drops objects without the truck's tag and
 * logs the others with the callback's own wording.
 */
#include "game/level/TruckZoneLog.h"

#include "game/level/PlayerTruck.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"

namespace tk {

TK_COMPONENT_NAMED(TruckZoneLog, "test") {
}

namespace {
void Note(const Component& zone, const Collider& other, const char* what) {
    // Tests the object that carries the collider, so a collider on an untagged child object logs
    // nothing.
    if (!other.gameObject().CompareTag(kTruckTag)) return;
    zone.log().Info("test: '" + other.gameObject().name + "' " + what + " '" + zone.gameObject().name + "'");
}
} // namespace

void TruckZoneLog::OnTriggerEnter(Collider& other) {
    Note(*this, other, "entered");
}
void TruckZoneLog::OnTriggerStay(Collider& other) {
    Note(*this, other, "stays in");
}
void TruckZoneLog::OnTriggerExit(Collider& other) {
    Note(*this, other, "left");
}

} // namespace tk
