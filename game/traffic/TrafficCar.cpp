/*
 * Passes a car's contacts with the truck or trailer on to its Traffic, under the index that Join
 * stored.
 */
#include "game/traffic/TrafficCar.h"

#include <cmath>

#include "game/traffic/Traffic.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collision.h"

namespace tk {

TK_COMPONENT(TrafficCar) {
}

void TrafficCar::Join(Traffic& traffic, int index) {
    m_traffic = &traffic;
    m_index = index;
}

void TrafficCar::OnCollisionEnter(const Collision& collision) {
    Traffic* traffic = m_traffic.get();
    if (!traffic) return;
    GameObject& other = collision.gameObject();
    if (!other.CompareTag("OilTruck") && !other.CompareTag("Trailer")) return;
    Vector3 v = collision.relativeVelocity;
    // Vertical speed is left out, so a relative velocity of (3, 7, 4) counts as 5.
    traffic->Hit(m_index, std::hypot(v.x, v.z));
}

} // namespace tk
