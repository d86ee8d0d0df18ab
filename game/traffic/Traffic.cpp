#include "game/traffic/Traffic.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/menu/PlayerSettings.h"
#include "game/pedestrians/PedestrianManager.h"
#include "game/progress/LevelScore.h"
#include "game/traffic/PlaneGeometry.h"
#include "game/traffic/TrafficCar.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Haptics.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/roads/RoadNetwork.h"
#include "platform/vehicle/TrailerHitch.h"

namespace tk {

namespace {
using namespace plane2;

constexpr float kRadToDeg = 57.2957795f;
constexpr float kKeepClear = 30;      // no car is placed nearer the truck, units
constexpr float kBodyMargin = 10;     // a car keeps its body until this much beyond bodyRadius
constexpr float kPushedOff = 0.6f;    // a body this far from where its car should be was pushed, units
constexpr float kSettled = 1.0f;      // units/s: a knocked body slower than this has come to rest
constexpr float kKnockedDrag = 1.5f;  // 1/s, while a knocked body slides
constexpr float kKnockedTurnDrag = 2; // 1/s
constexpr float kRockDegrees = 9;     // the knocked car rocks this far at first
constexpr float kRockSeconds = 1.2f;
constexpr int kPulseMs = 150;
constexpr double kSwingAfter = 3; // seconds the trailer may still swing once a station lets the truck go

PlanePoint Flat(Vector3 v) {
    return {v.x, v.z};
}

Quaternion Heading(PlanePoint forward) {
    return Quaternion::Euler(0, std::atan2(forward.x, forward.y) * kRadToDeg, 0);
}

PlanePoint ForwardOf(const Transform& t) {
    return Unit(Flat(t.forward()));
}
} // namespace

TK_COMPONENT(Traffic) {
    r.field("cars", &Traffic::cars);
    r.field("templates", &Traffic::templates);
    r.field("truck", &Traffic::truck);
    r.field("score", &Traffic::score);
    r.field("controls", &Traffic::controls);
    r.field("coinsPerHit", &Traffic::coinsPerHit);
    r.field("hitSpeed", &Traffic::hitSpeed);
    r.field("knockSeconds", &Traffic::knockSeconds);
    r.field("bodyRadius", &Traffic::bodyRadius);
    r.field("hitSound", &Traffic::hitSound);
    r.check([](const ComponentFields& fields, const ComponentReport& report) {
        auto count = fields.find("cars");
        if (count == fields.end() || !count->second->isNumber()) return;
        if (count->second->asNumber() < 0) report("cars", "expected 0 or more cars", false);
        auto list = fields.find("templates");
        bool none = list == fields.end() || !list->second->isArray() || list->second->items().empty();
        if (count->second->asNumber() > 0 && none)
            report("templates", "cars is above 0 but templates holds no vehicle", false);
    });
}

void Traffic::Start() {
    if (!truck) truck = FindWithTag("OilTruck");
    if (GameObject* t = truck.get()) m_truckBody = t->GetComponent<Rigidbody>();
    if (GameObject* t = truck.get())
        if (Ref<BoxCollider> box = t->GetComponent<BoxCollider>())
            m_truckSize = {box->size.get().z, box->size.get().x};
    m_trailer = FindWithTag("Trailer");
    if (GameObject* t = m_trailer.get()) {
        m_trailerBody = t->GetComponent<Rigidbody>();
        if (Ref<BoxCollider> box = t->GetComponent<BoxCollider>())
            m_trailerSize = {box->size.get().z, box->size.get().x};
    }
    if (GameObject* pool = Find("PedestrianManager")) m_pool = pool->GetComponent<PedestrianManager>();
    m_speaker = GetComponent<AudioSource>();
    MakeCars();
}

void Traffic::MakeCars() {
    const RoadGraph& graph = engine().service<RoadNetwork>().graph();
    if (cars <= 0 || templates.empty()) return;
    if (graph.empty()) {
        log().Warning("Traffic on '" + gameObject().name + "': the level has no road graph; no cars drive");
        return;
    }
    std::vector<PlanePoint> sizes;
    std::vector<GameObject*> sources;
    for (const Ref<GameObject>& t : templates) {
        GameObject& source = *t;
        Ref<BoxCollider> box = source.GetComponent<BoxCollider>();
        if (!box) {
            log().Error("Traffic: vehicle template '" + source.name + "' has no BoxCollider; it is left out");
            continue;
        }
        sizes.push_back({box->size.get().z, box->size.get().x});
        sources.push_back(&source);
    }
    if (sources.empty()) return;
    m_sim.Build(graph);
    // Numbers of its own from the run's seed and the level: the cars' picks shift nobody else's, so
    // the level's walkers go the same way with and without traffic.
    m_random.Seed(engine().seed() * 0x9E3779B97F4A7C15ull +
                  static_cast<uint64_t>(scenes().activeBuildIndex()) + 1);
    PlanePoint start = truck ? Flat(truck->transform().position()) : PlanePoint{};
    int placed = m_sim.Place(cars, sizes, start, kKeepClear, m_random);
    if (placed < cars)
        log().Warning("Traffic: room for " + std::to_string(placed) + " of " + std::to_string(cars) +
                      " cars on the level's roads");
    for (int i = 0; i < placed; ++i) {
        GameObject& source = *sources[static_cast<size_t>(i) % sources.size()];
        GameObject& copy = engine().Instantiate(source, &gameObject());
        copy.name = source.name + "_" + std::to_string(i + 1);
        const SimCar& sim = m_sim.cars()[static_cast<size_t>(i)];
        copy.transform().SetPosition({sim.position.x, 0, sim.position.y});
        copy.transform().SetRotation(Heading(sim.forward));
        Car car;
        car.body = copy.GetComponent<Rigidbody>();
        car.collider = copy.GetComponent<BoxCollider>();
        if (!copy.transform().children().empty()) car.look = copy.transform().children().front();
        if (Ref<TrafficCar> listener = copy.GetComponent<TrafficCar>()) listener->Join(*this, i);
        // Far from the truck a car is a plain object; its body comes on when the truck comes near.
        if (car.collider) car.collider->SetEnabled(false);
        if (car.body) car.body->SetEnabled(false);
        copy.SetActive(true);
        m_objects.emplace_back(&copy);
        m_cars.push_back(car);
    }
}

void Traffic::FindWalkers() {
    m_walkers.clear();
    m_walkersStale = false;
    auto add = [&](GameObject* o) {
        if (o) m_walkers.push_back({o, o->GetComponent<NavMeshAgent>()});
    };
    for (GameObject* enemy : engine().FindGameObjectsWithTag("Enemy"))
        add(enemy);
    if (const PedestrianManager* pool = m_pool.get()) {
        for (const Ref<GameObject>& p : pool->pooledObjects)
            add(p.get());
        m_pooled = pool->pooledObjects.size();
    }
}

void Traffic::SeeObstacles() {
    m_obstacles.truck.clear();
    m_obstacles.walkers.clear();
    auto add = [&](const Ref<GameObject>& object, const Ref<Rigidbody>& body, PlanePoint size) {
        const GameObject* o = object.get();
        if (!o || !o->activeInHierarchy()) return;
        Vector3 v = body ? body->velocity() : Vector3{};
        TrafficSim::Discs(Flat(o->transform().position()), ForwardOf(o->transform()), size.x, size.y,
                          m_obstacles.truck, {v.x, v.z});
    };
    // While a station has the truck, and a moment after, its trailer may swing round the hitch.
    const GameObject* shown = controls.get();
    if (shown && !shown->activeInHierarchy()) m_swingUntil = time().time() + kSwingAfter;
    m_obstacles.swing.radius = 0;
    if (const TrailerHitch* hitch = m_hitch.get(); hitch && time().time() < m_swingUntil) {
        Vector3 at = hitch->TruckHitchPoint();
        m_obstacles.swing = {{at.x, at.z}, {}, m_swingRadius, {0, 1}};
    }
    add(truck, m_truckBody, m_truckSize);
    add(m_trailer, m_trailerBody, m_trailerSize);
    for (const Walker& w : m_walkers) {
        const GameObject* o = w.object.get();
        // The dead lie where they fell: cars keep off them as well.
        if (!o || !o->activeInHierarchy()) continue;
        const NavMeshAgent* agent = w.agent.get();
        Vector3 v = agent ? agent->velocity() : Vector3{};
        m_obstacles.walkers.push_back({Flat(o->transform().position()), {v.x, v.z}, 0.4f});
    }
}

void Traffic::FixedUpdate() {
    if (m_cars.empty()) return;
    float dt = time().deltaTime();
    // The pool makes its walkers when the level starts: take them once it has.
    const PedestrianManager* pool = m_pool.get();
    if (m_walkersStale || (pool && pool->pooledObjects.size() != m_pooled)) FindWalkers();
    SeeObstacles();
    for (size_t i = 0; i < m_cars.size(); ++i) {
        Car& car = m_cars[i];
        if (!car.hasBody) continue;
        Rigidbody& body = *car.body;
        PlanePoint at = Flat(body.position());
        if (car.knocked >= 0) {
            car.knocked += dt;
            m_sim.SetKnockedPose(static_cast<int>(i), at, ForwardOf(body.transform()));
            Vector3 v = body.velocity();
            if (car.knocked >= knockSeconds && std::hypot(v.x, v.z) < kSettled) {
                body.drag = 0;
                body.angularDrag = 0.05f;
                car.knocked = -1;
                m_sim.Rejoin(static_cast<int>(i), m_random);
            }
        } else if (Distance(at, m_sim.cars()[i].position) > kPushedOff) {
            // Shoved out of its lane by something slower than a hit: it finds its way back all the same.
            m_sim.Knock(static_cast<int>(i));
            m_sim.SetKnockedPose(static_cast<int>(i), at, ForwardOf(body.transform()));
            car.knocked = 0;
        }
    }
    m_sim.Step(dt, m_obstacles, m_random);
    PlanePoint truckAt =
        truck && truck->activeInHierarchy() ? Flat(truck->transform().position()) : PlanePoint{1e9f, 1e9f};
    for (size_t i = 0; i < m_cars.size(); ++i) {
        Car& car = m_cars[i];
        const SimCar& sim = m_sim.cars()[i];
        float d = Distance(sim.position, truckAt);
        if (!car.hasBody && d < bodyRadius) UseBody(i, true);
        if (car.hasBody && car.knocked < 0 && d > bodyRadius + kBodyMargin) UseBody(i, false);
        Drive(i, dt);
    }
}

void Traffic::UseBody(size_t i, bool on) {
    Car& car = m_cars[i];
    if (!car.body || !car.collider) return;
    if (on) {
        const SimCar& sim = m_sim.cars()[i];
        Transform& t = m_objects[i]->transform();
        t.SetPosition({sim.position.x, 0, sim.position.y});
        t.SetRotation(Heading(sim.forward));
        car.body->SetEnabled(true);
        car.collider->SetEnabled(true);
        car.body->SetVelocity({sim.forward.x * sim.speed, 0, sim.forward.y * sim.speed});
    } else {
        car.collider->SetEnabled(false);
        car.body->SetEnabled(false);
    }
    car.hasBody = on;
}

void Traffic::Drive(size_t i, float dt) {
    Car& car = m_cars[i];
    const SimCar& sim = m_sim.cars()[i];
    if (car.knocked >= 0) return;
    if (!car.hasBody) {
        Transform& t = m_objects[i]->transform();
        t.SetPosition({sim.position.x, 0, sim.position.y});
        t.SetRotation(Heading(sim.forward));
        return;
    }
    // Its body is steered onto the car's next place by its velocity: in the step it gets there, unless
    // something is in the way.
    Rigidbody& body = *car.body;
    PlanePoint at = Flat(body.position());
    PlanePoint v = (sim.position - at) * (1 / dt);
    float most = sim.speed + 5;
    if (Length(v) > most) v = Unit(v) * most;
    body.SetVelocity({v.x, 0, v.y});
    float turn = TurnAngle(ForwardOf(body.transform()), sim.forward);
    body.SetAngularVelocity({0, std::clamp(turn / dt, -4.0f, 4.0f), 0});
}

void Traffic::Update() {
    // A knocked car rocks on its springs for a moment.
    for (size_t i = 0; i < m_cars.size(); ++i) {
        Car& car = m_cars[i];
        GameObject* look = car.look.get();
        if (!look) continue;
        if (car.knocked < 0 || car.knocked > kRockSeconds) {
            if (!(look->transform().localRotation() == Quaternion::identity()))
                look->transform().SetLocalRotation(Quaternion::identity());
            continue;
        }
        float t = car.knocked;
        float roll = kRockDegrees * std::exp(-t / 0.35f) * std::sin(t * 2 * 3.14159265f * 2.5f);
        look->transform().SetLocalRotation(Quaternion::Euler(roll * 0.4f, 0, roll));
    }
}

void Traffic::Hit(int index, float speed) {
    // While a station has the truck the player has no hands on the wheel: the station sets the truck
    // down on its pad and the trailer swings after it. A car it meets is knocked, but that is no hit.
    const GameObject* shown = controls.get();
    bool stationHasTruck = shown && !shown->activeInHierarchy();
    if (index < 0 || static_cast<size_t>(index) >= m_cars.size() || speed < hitSpeed) return;
    Car& car = m_cars[static_cast<size_t>(index)];
    // One knock is one hit, however often the bodies touch while it lasts.
    if (car.knocked >= 0 && car.knocked < knockSeconds) return;
    m_sim.Knock(index);
    car.knocked = 0;
    if (Rigidbody* body = car.body.get()) {
        body->drag = kKnockedDrag;
        body->angularDrag = kKnockedTurnDrag;
        m_sim.SetKnockedPose(index, Flat(body->position()), ForwardOf(body->transform()));
    }
    if (stationHasTruck) return;
    ++m_hits;
    if (LevelScore* s = score.get()) s->Penalise(coinsPerHit);
    if (AudioSource* speaker = m_speaker.get())
        speaker->PlayOneShot(hitSound, std::clamp(speed / 6, 0.4f, 1.0f));
    if (ReadSetting(store(), Setting::Vibration) != 0)
        engine().service<Haptics>().Pulse(std::clamp(speed / 8, 0.3f, 1.0f), kPulseMs);
    Trace& trace = engine().trace();
    if (trace.enabled())
        trace.Emit("trafficHit", {{"car", m_objects[static_cast<size_t>(index)]->name},
                                  {"speed", static_cast<double>(speed)}});
}

} // namespace tk
