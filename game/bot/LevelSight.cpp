/*
 * Builds the bot's picture of a level from the engine's objects. A new scene triggers one scan
 * that caches the stations, HUD, traffic, buttons and driving controls; later looks refresh the
 * truck, the state of the stations and, when the object count changes, the walkers. Look both
 * fills the caller's BotSight and updates the cached stations, so stations() and truck() answer as
 * of the latest look, while the visibility of controls and guidance buttons is tested at the
 * moment of the call.
 */
#include "game/bot/LevelSight.h"

#include "game/hud/UIController.h"
#include "game/level/PlayerTruck.h"
#include "game/pedestrians/Death.h"
#include "game/stations/OilStation.h"
#include "game/traffic/Traffic.h"
#include "platform/core/Engine.h"

namespace tk {

namespace {
PlanePoint Flat(Vector3 v) {
    return {v.x, v.z};
}

bool IsWalker(const GameObject& o) {
    return o.tag == "Pedestrian" || o.tag == "Enemy";
}

bool Shows(const GameObject* o) {
    return o && o->activeInHierarchy() && !o->isDestroying();
}

// The first station's button for a job is the one.
void NoteButton(const Ref<GameObject>& ref, Ref<GameObject>& slot) {
    // Only an empty slot is filled, so the order of the scene scan decides which station's button
    // wins.
    if (!slot && ref) slot = ref;
}

const GameObject* FirstShowing(const std::vector<Ref<GameObject>>& objects) {
    for (const Ref<GameObject>& ref : objects)
        if (Shows(ref.get())) return ref.get();
    return nullptr;
}
} // namespace

void LevelSight::Look(BotSight& sight, bool newScene) {
    if (newScene) {
        FindStations();
        m_walkers.clear();
        // No real object count equals this largest size_t value, so the first look that has a
        // truck is forced to collect the walkers.
        m_objectCount = static_cast<size_t>(-1);
    }
    // The truck stays the truck while it is there to drive.
    const GameObject* truck = m_truck.get();
    // A truck that is gone, hidden, being destroyed or no longer tagged as the truck is searched
    // for again on each look.
    if (!Shows(truck) || truck->tag != kTruckTag) m_truck = FindPlayerTruck(m_engine);
    sight.vehicle = m_truck;
    sight.places.clear();
    sight.walkers.clear();
    sight.buttons.clear();
    // Without a truck the bot is given no places, walkers or buttons, and stations() keeps what it
    // held before.
    if (!sight.vehicle) return;
    // Stations are placed by the scene; walkers come with the pedestrian pool once the level starts.
    if (m_engine.objects().size() != m_objectCount) FindWalkers();
    for (StationSight& s : m_stations) {
        const OilStation* station = s.station.get();
        s.open = station && station->gameObject().activeInHierarchy() && station->enabled();
        if (station) {
            s.position = Flat(station->gameObject().transform().position());
            s.requiredOil = station->Required_Oil;
        }
        // Closed and vanished stations are pushed too, so a place's index equals its index in
        // m_stations, which TankerPlayer relies on when it orders a drive. A vanished station
        // keeps its last position, with an empty name.
        sight.places.push_back({station ? station->gameObject().name : std::string(), s.position, s.open});
    }
    for (const Walker& w : m_walkers) {
        const GameObject* o = w.object.get();
        // A pedestrian that died is no longer one (its tag is cleared).
        if (!o || o->isDestroying() || !IsWalker(*o)) continue;
        const Death* death = w.death.get();
        // A walker without a Death component is still seen, but unmarked.
        sight.walkers.push_back({w.object, death && death->levelFailIfKilled});
    }
    for (const Ref<GameObject>* b :
         {&m_buttons.fill, &m_buttons.deliver, &m_buttons.empty, &m_buttons.repair})
        if (*b) sight.buttons.push_back(*b);
}

GameObject* LevelSight::truck() const {
    return m_truck.get();
}

const UIController* LevelSight::hud() const {
    return m_hud.get();
}

const GameObject* LevelSight::GuidanceButton() const {
    if (const GameObject* close = FirstShowing(m_closeTutorial)) return close;
    return FirstShowing(m_next);
}

void LevelSight::Cars(std::vector<BotObstacle>& out) const {
    const Traffic* traffic = m_traffic.get();
    if (!traffic) return;
    // Cars are appended without clearing out, and sizes become half extents: a car 4 long and 2
    // wide gives 2 and 1.
    for (const SimCar& c : traffic->simCars())
        out.push_back({c.position, c.forward, c.speed, c.length / 2, c.width / 2, c.stopsWithin});
}

bool LevelSight::ControlsShowing() const {
    return Shows(m_controls.get());
}

void LevelSight::FindStations() {
    m_stations.clear();
    // The scan below fills only what is still null, so references left from the previous scene
    // would block the new ones.
    m_buttons = {};
    m_controls = nullptr;
    m_hud = nullptr;
    m_traffic = nullptr;
    m_truck = nullptr;
    m_closeTutorial.clear();
    m_next.clear();
    for (const auto& o : m_engine.objects()) {
        if (o->isDestroying()) continue;
        if (!m_hud) m_hud = o->GetComponent<UIController>();
        if (!m_traffic) m_traffic = o->GetComponent<Traffic>();
        if (o->name == "CloseTutorialButton") m_closeTutorial.emplace_back(o.get());
        if (o->name == "Next") m_next.emplace_back(o.get());
        Ref<OilStation> station = o->GetComponent<OilStation>();
        if (!station) continue;
        StationSight s;
        s.station = station;
        s.kind = KindOf(*station);
        m_stations.push_back(s);
        NoteButton(station->OilButn, m_buttons.fill);
        NoteButton(station->DeliveryButn, m_buttons.deliver);
        NoteButton(station->oilEmptyButton, m_buttons.empty);
        NoteButton(station->MechanicButton, m_buttons.repair);
        if (!m_controls) m_controls = station->carcontroller;
    }
}

void LevelSight::FindWalkers() {
    m_walkers.clear();
    // Remembering the count lets Look skip this scan until the number of objects changes.
    m_objectCount = m_engine.objects().size();
    for (const auto& o : m_engine.objects())
        if (!o->isDestroying() && IsWalker(*o)) m_walkers.push_back({o.get(), o->GetComponent<Death>()});
}

} // namespace tk
