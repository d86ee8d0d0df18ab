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
// Beyond this a distance is no distance in a level (which spans a few hundred metres).
constexpr float kFarthestShown = 1e6f;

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
    // A tank that leaked dry on the way still goes by the emptying point, which opens the mechanic.
    if (emptying && !mechanic) return Make(Goal::Task::Empty, "Empty the tank", emptying);
    if (mechanic) return Make(Goal::Task::Repair, "Get the truck repaired", mechanic);
    return {};
}

float GoalGuide::Bearing(Vector3 at, Vector3 forward, Vector3 target) {
    float heading = std::atan2(forward.x, forward.z);
    float towards = std::atan2(target.x - at.x, target.z - at.z);
    return std::remainder((towards - heading) * kDegrees, 360.0f);
}

std::string GoalGuide::DistanceLabel(float metres) {
    // A distance the world cannot hold (a truck the physics lost) is not shown at all, nor one that
    // rounds to nothing: the truck is at the station.
    if (!(metres < kFarthestShown)) return "";
    long rounded = std::lround(std::max(metres, 0.0f) / 5.0f) * 5;
    return rounded > 0 ? std::to_string(rounded) + " m" : "";
}

void GoalGuide::Start() {
    for (const auto& object : engine().objects())
        for (OilStation* station : object->GetComponents<OilStation>())
            m_stations.emplace_back(station);
    m_route = GetComponent<RouteGuide>();
}

const std::vector<OilStation*>& GoalGuide::stations() const {
    m_live.clear();
    for (const Ref<OilStation>& s : m_stations)
        if (OilStation* station = s.get()) m_live.push_back(station);
    return m_live;
}

void GoalGuide::ReadInputs(const UIController& hud, float gallons, Inputs& out) const {
    const GameManager& level = *hud.gm;
    out.levelEnded = hud.levelEnded();
    out.allComplete = level.AllComplete;
    out.served = level.DeliveryPoint;
    out.needed = level.PointComp;
    out.gallons = gallons;
    out.requireGallons = level.RequireGallons;
    out.stations.clear();
    for (const OilStation* s : stations())
        out.stations.push_back({s->id(), s->gameObject().activeInHierarchy(), s->isTruckEnter,
                                s->drivesThrough(), static_cast<int>(s->TYpe), s->Required_Oil});
}

void GoalGuide::LateUpdate() {
    const UIController& hud = *ui;
    if (!hud.gm || !hud.CurrentCar) return; // a HUD placed without a level state or truck (a test scene)
    float gallons = hud.OilPickup->fillAmount() * kGallonsPerFill;
    ReadInputs(hud, gallons, m_reading);
    if (!m_decided || !(m_reading == m_inputs)) {
        m_goal = Decide(*hud.gm, hud.levelEnded(), gallons, stations());
        std::swap(m_inputs, m_reading);
        m_decided = true;
    }

    bool shown = m_goal.task != Goal::Task::None;
    if (goalPanel->activeSelf() != shown) goalPanel->SetActive(shown);
    const Transform& truck = hud.CurrentCar->transform();
    RouteGuide::Hint route;
    if (RouteGuide* r = m_route.get()) route = r->Guide(shown ? m_goal.station : nullptr, truck);
    if (!shown) return;
    if (goalText->text() != m_goal.text) goalText->SetText(m_goal.text);

    bool pointing = m_goal.station != nullptr;
    if (arrowHolder->activeSelf() != pointing) arrowHolder->SetActive(pointing);
    if (pointing) {
        Point(hud, {route.turnAhead, route.routed, route.bearing, route.remaining});
    } else if (!distanceText->text().empty()) {
        // A goal with no station to point at ("Drive off the pad") has no distance either.
        distanceText->SetText("");
        m_shownMetres = -2;
        m_distance.clear();
    }
}

// The arrow and the distance. Along the roads the arrow follows the road to the next turn; on the last
// stretch (and without roads) it points straight at the station, worked out again only when the truck
// or the station moved, or the goal points at another station.
void GoalGuide::Point(const UIController& hud, const Along& route) {
    const GameObject& car = *hud.CurrentCar;
    const Transform& truck = car.transform();
    const Transform& station = m_goal.station->transform();
    bool same = m_pointedAt == m_goal.station->id() && m_truck == car.id() &&
                m_truckVersion == truck.poseVersion() && m_stationVersion == station.poseVersion();
    if (!same) {
        Vector3 at = truck.position(), target = station.position();
        m_straightBearing = Bearing(at, truck.forward(), target);
        Vector3 gap{target.x - at.x, 0, target.z - at.z};
        m_straightMetres = gap.magnitude();
        m_pointedAt = m_goal.station->id();
        m_truck = car.id();
        m_truckVersion = truck.poseVersion();
        m_stationVersion = station.poseVersion();
    }
    // A bearing the world cannot give leaves the arrow as it was.
    if (float bearing = route.turnAhead ? route.bearing : m_straightBearing; std::isfinite(bearing))
        arrow->rotation = bearing;
    float metres = route.routed ? route.remaining : m_straightMetres;
    long shown = metres < kFarthestShown ? std::lround(std::max(metres, 0.0f) / 5.0f) : -1;
    if (shown != m_shownMetres) {
        m_distance = DistanceLabel(metres);
        m_shownMetres = shown;
    }
    if (distanceText->text() != m_distance) distanceText->SetText(m_distance);
}

} // namespace tk
