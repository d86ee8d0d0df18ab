/*
 * Routes the three trigger callbacks through one helper, which drops other tags before it logs.
 */
#include "game/level/test.h"

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"

namespace tk::level {

TK_COMPONENT(test) {
}

namespace {
// The wording goes between the two names: a truck 'A' entering zone 'B' logs "test: 'A' entered
// 'B'".
void Note(const Component& zone, const Collider& other, const char* what) {
    if (!other.gameObject().CompareTag("OilTruck")) return;
    zone.log().Info("test: '" + other.gameObject().name + "' " + what + " '" + zone.gameObject().name + "'");
}
} // namespace

void test::OnTriggerEnter(Collider& other) {
    Note(*this, other, "entered");
}
void test::OnTriggerStay(Collider& other) {
    Note(*this, other, "stays in");
}
void test::OnTriggerExit(Collider& other) {
    Note(*this, other, "left");
}

} // namespace tk::level
