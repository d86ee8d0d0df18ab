#include "game/hud/GoalGuide.h"

#include <cmath>
#include <numbers>

#include "game/hud/RouteGuide.h"
#include "game/hud/StationKind.h"
#include "game/hud/UIController.h"
#include "game/level/GameManager.h"
#include "game/stations/Gallons.h"
#include "game/stations/OilStation.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace tk {

TK_COMPONENT(GoalGuide) {
    r.field("ui", &GoalGuide::ui);
    r.field("goalPanel", &GoalGuide::goalPanel);
    r.field("goalText", &GoalGuide::goalText);
    r.field("arrow", &GoalGuide::arrow);
    r.field("arrowHolder", &GoalGuide::arrowHolder);
    r.field("distanceText", &GoalGuide::distanceText);
}

namespace {
constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;

// The first switched-on station of `kind`, in scene order (the order the level's designer set).
OilStation* First(const std::vector<OilStation*>& stations, StationKind kind) {
    for (OilStation* s : stations)
        if (s->gameObject().activeInHierarchy() && KindOf(*s) == kind) return s;
    return nullptr;
}

// The pickup to lead to: the first plain one switched on; in a level that has no plain pickup at
// all, its drive-through pad, which fills the truck standing on it and opens the deliveries.
OilStation* PickupOf(const std::vector<OilStation*>& stations) {
    for (OilStation* s : stations)
        if (KindOf(*s) == StationKind::Pickup) return First(stations, StationKind::Pickup);
    return First(stations, StationKind::DriveThrough);
}

Goal Make(Goal::Task task, std::string text, OilStation* station) {
    return {task, std::move(text), station ? &station->gameObject() : nullptr};
}
} // namespace

Goal GoalGuide::Decide(const GameManager& level, bool levelEnded, float gallons,
                       const std::vector<OilStation*>& stations) {
    if (levelEnded) return {};
    int served = level.DeliveryPoint, needed = level.PointComp;
    // The last point is served and the level completes in a moment.
    if (level.AllComplete && needed > 0 && served >= needed) return {};

    OilStation* pickup = PickupOf(stations);
    if (needed > served) {
        OilStation* delivery = First(stations, StationKind::Delivery);
        // Oil for at least the next delivery; a delivery is never refused, so with no pickup left
        // the goal is the delivery whatever the load.
        float enough = delivery ? std::max(delivery->Required_Oil, 1.0f) : 1.0f;
        // Held on the pickup's pad, the next thing to do is the fill button, until the pickup lets the
        // truck go (at the level's required load).
        if (pickup && pickup->isTruckEnter && gallons < std::max(enough, level.RequireGallons))
            return Make(Goal::Task::Pickup, "Fill the tank", pickup);
        if (pickup && gallons < enough)
            return Make(Goal::Task::Pickup, "Drive to the pickup station", pickup);
        // Filled on the pad while the next station opens only once the pickup is done (a level that
        // opens its stations in order): drive off; the arrow comes back with that station.
        if (pickup && pickup->isTruckEnter && !delivery)
            return Make(Goal::Task::Pickup, "Drive off the pad", nullptr);
        // With oil on board the goal is the delivery; just off a filled pickup, which closes and
        // opens the delivery a moment later, the line says so already, without an arrow until then.
        if (delivery || pickup) {
            std::string text = "Deliver the oil: " + std::to_string(served + 1) + " of " +
                               std::to_string(needed) + (needed == 1 ? " point" : " points");
            return Make(Goal::Task::Deliver, std::move(text), delivery);
        }
    }
    OilStation* emptying = First(stations, StationKind::Emptying);
    OilStation* mechanic = First(stations, StationKind::Mechanic);
    if (gallons > 0 && (emptying || mechanic))
        // A truck with oil on board blows up at the mechanic: the tank comes first.
        return Make(Goal::Task::Empty, "Empty the tank", emptying);
    if (mechanic) return Make(Goal::Task::Repair, "Get the truck repaired", mechanic);
    return {};
}

float GoalGuide::Bearing(Vector3 at, Vector3 forward, Vector3 target) {
    float heading = std::atan2(forward.x, forward.z);
    float towards = std::atan2(target.x - at.x, target.z - at.z);
    return std::remainder((towards - heading) * kDegrees, 360.0f);
}

std::string GoalGuide::DistanceLabel(float metres) {
    long rounded = std::lround(std::max(metres, 0.0f) / 5.0f) * 5;
    return std::to_string(rounded) + " m";
}

void GoalGuide::Start() {
    for (const auto& object : engine().objects())
        for (OilStation* station : object->GetComponents<OilStation>())
            m_stations.emplace_back(station);
    m_route = GetComponent<RouteGuide>();
}

std::vector<OilStation*> GoalGuide::stations() const {
    std::vector<OilStation*> out;
    out.reserve(m_stations.size());
    for (const Ref<OilStation>& s : m_stations)
        if (s) out.push_back(s.get());
    return out;
}

void GoalGuide::LateUpdate() {
    const UIController& hud = *ui;
    if (!hud.gm || !hud.CurrentCar) return; // a HUD placed without a level state or truck (a test scene)
    float gallons = hud.OilPickup->fillAmount() * kGallonsPerFill;
    m_goal = Decide(*hud.gm, hud.levelEnded(), gallons, stations());

    bool shown = m_goal.task != Goal::Task::None;
    if (goalPanel->activeSelf() != shown) goalPanel->SetActive(shown);
    const Transform& truck = hud.CurrentCar->transform();
    RouteGuide::Hint route;
    if (RouteGuide* r = m_route.get()) route = r->Guide(shown ? m_goal.station : nullptr, truck);
    if (!shown) return;
    if (goalText->text() != m_goal.text) goalText->SetText(m_goal.text);

    bool pointing = m_goal.station != nullptr;
    if (arrowHolder->activeSelf() != pointing) arrowHolder->SetActive(pointing);
    if (!pointing) return;
    Vector3 at = truck.position(), target = m_goal.station->transform().position();
    // Along the roads the arrow follows the road to the next turn; on the last stretch (and without
    // roads) it points straight at the station.
    arrow->rotation = route.turnAhead ? route.bearing : Bearing(at, truck.forward(), target);
    Vector3 gap{target.x - at.x, 0, target.z - at.z};
    std::string distance = DistanceLabel(route.routed ? route.remaining : gap.magnitude());
    if (distanceText->text() != distance) distanceText->SetText(distance);
}

} // namespace tk
