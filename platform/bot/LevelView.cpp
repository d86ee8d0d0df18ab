/*
 * Takes a snapshot of the loaded level and answers the bot's questions from it. Refresh walks the
 * scene's objects, copies stations into plain structs and keeps references to the truck and the
 * walkers. Later queries read the truck's and walkers' transforms live, while a station's position
 * and active flag stay as they were at the last Refresh. Lookups by name fill a cache that Refresh
 * empties, so it has to run again before newly created objects are seen.
 */
#include "platform/bot/LevelView.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehiclePhysics.h"

namespace tk {

namespace {
// Drops the height: world z lands in the point's y, which is why the code below pairs v.z with
// forward.y.
PlanePoint Flat(Vector3 v) {
    return {v.x, v.z};
}

// The value of the field `name` of `c`, if its type registers one that can be read.
bool ReadField(const Component& c, std::string_view name, Value& out) {
    const TypeInfo* type = c.type();
    const FieldInfo* field = type ? type->FindField(name) : nullptr;
    // On false `out` keeps its old value, so callers start from a fresh Value and test its type as
    // well.
    if (!field || !field->read) return false;
    out = field->read(c);
    return true;
}

bool KindFromName(const std::string& s, StationKind& out) {
    // The match is exact, case included: "oilPickup" is a pickup, "OilPickup" is no station at
    // all.
    static const std::pair<const char*, StationKind> kKinds[] = {{"Mechanics", StationKind::Mechanic},
                                                                 {"OilDelivery", StationKind::Delivery},
                                                                 {"oilPickup", StationKind::Pickup},
                                                                 {"oilempty", StationKind::Emptying}};
    for (auto [name, kind] : kKinds)
        if (s == name) return out = kind, true;
    return false;
}
} // namespace

const char* StationKindName(StationKind kind) {
    switch (kind) {
    case StationKind::Mechanic:
        return "mechanic";
    case StationKind::Delivery:
        return "delivery";
    case StationKind::Pickup:
        return "pickup";
    case StationKind::Emptying:
        return "emptying";
    }
    return "?";
}

bool LevelView::Refresh() {
    m_truck = m_engine.FindWithTag("OilTruck");
    m_stations.clear();
    m_walkers.clear();
    m_named.clear();
    // The lists are cleared before this test, so a scene without a truck leaves an empty view, not
    // the previous level's stations.
    if (!m_truck) return false;
    for (const auto& o : m_engine.objects()) {
        if (o->isDestroying()) continue;
        // Inactive walkers are kept too; Pedestrians() filters them at each call, so a pooled one
        // shows up once it is activated, without a new Refresh.
        if (o->tag == "Pedestrian" || o->tag == "Enemy") {
            Walker w{o.get(), false};
            for (const auto& c : o->components()) {
                Value marked;
                // One component with the flag set is enough to mark the whole object.
                if (ReadField(*c, "levelFailIfKilled", marked) && marked.isBool() && marked.asBool())
                    w.marked = true;
            }
            m_walkers.push_back(w);
        }
        for (const auto& c : o->components()) {
            Value kind;
            StationKind k;
            // A component without a known `TYpe` is passed over and the search goes on with the
            // object's next one.
            if (!ReadField(*c, "TYpe", kind) || !kind.isString() || !KindFromName(kind.asString(), k))
                continue;
            StationView s;
            s.name = o->name;
            s.kind = k;
            s.position = Flat(o->transform().position());
            // Both must hold: a disabled station component on an active object does not serve.
            s.active = o->activeInHierarchy() && c->enabled();
            // The variant station never takes the truck in, and the HUD's buttons never reach it.
            s.driveThrough = c->TypeName() == "oilfill1";
            Value required;
            // A station without a readable number here keeps the struct's default of 300.
            if (ReadField(*c, "Required_Oil", required) && required.isNumber())
                s.requiredOil = static_cast<float>(required.asNumber());
            m_stations.push_back(s);
            // One object gives at most one station, from its first matching component.
            break;
        }
    }
    return true;
}

bool LevelView::hasTruck() const {
    return static_cast<bool>(m_truck);
}

TruckState LevelView::truck() const {
    TruckState s;
    GameObject* truck = m_truck.get();
    // Without a truck the caller gets the default state: at the origin, facing +z, standing still.
    if (!truck) return s;
    Transform& t = truck->transform();
    s.position = Flat(t.position());
    Vector3 f = t.forward();
    float n = std::hypot(f.x, f.z);
    // Normalised on the plane, so a slope does not shorten the heading: forward (0, 0.6, 0.8)
    // gives n = 0.8 and heading (0, 1). A truck pointing straight up or down has no heading and
    // falls back to +z.
    s.forward = n > 1e-5f ? PlanePoint{f.x / n, f.z / n} : PlanePoint{0, 1};
    if (Ref<Rigidbody> rb = truck->GetComponent<Rigidbody>()) {
        Vector3 v = rb->velocity();
        // The dot product with the heading leaves out sideways sliding and goes negative in
        // reverse: velocity (3, 0, -4) with heading (0, 1) gives -4.
        s.speed = v.x * s.forward.x + v.z * s.forward.y;
    }
    return s;
}

TruckLimits LevelView::limits() const {
    TruckLimits l;
    GameObject* truck = m_truck.get();
    if (!truck) return l;
    // Without the vehicle component the defaults of TruckLimits stand, so the follower still has a
    // usable wheel base and lock.
    if (Ref<VehiclePhysics> vp = truck->GetComponent<VehiclePhysics>()) {
        l.wheelBase = vp->wheelBase;
        l.maxSteerAngle = vp->maxSteerAngle;
        l.minSteerAngle = vp->minSteerAngle;
        l.topSpeed = vp->topSpeed;
    }
    return l;
}

bool LevelView::truckFrozen() const {
    GameObject* truck = m_truck.get();
    if (!truck) return false;
    Ref<Rigidbody> rb = truck->GetComponent<Rigidbody>();
    return rb && rb->isKinematic;
}

std::vector<PedestrianView> LevelView::Pedestrians() const {
    std::vector<PedestrianView> out;
    for (const Walker& w : m_walkers) {
        GameObject* o = w.object.get();
        if (!o || o->isDestroying() || !o->activeInHierarchy()) continue;
        out.push_back({o->name, Flat(o->transform().position()), w.marked});
    }
    return out;
}

// The reference stays good while other names are looked up, since map entries do not move, but
// Refresh destroys it.
const std::vector<Ref<GameObject>>& LevelView::Named(std::string_view objectName) const {
    auto it = m_named.find(objectName);
    if (it != m_named.end()) return it->second;
    std::vector<Ref<GameObject>> found;
    for (const auto& o : m_engine.objects())
        if (o->name == objectName && !o->isDestroying()) found.emplace_back(o.get());
    // An empty list is cached as well: a name not found now stays unknown until the next Refresh.
    return m_named.emplace(std::string(objectName), std::move(found)).first->second;
}

GameObject* LevelView::FirstActive(std::string_view objectName) const {
    // Active state is tested at each call, so cached objects may be shown or hidden between
    // refreshes.
    for (const Ref<GameObject>& ref : Named(objectName))
        if (GameObject* o = ref.get(); o && o->activeInHierarchy() && !o->isDestroying()) return o;
    return nullptr;
}

bool LevelView::Showing(std::string_view objectName) const {
    return FirstActive(objectName) != nullptr;
}

std::string LevelView::TextOf(std::string_view objectName) const {
    GameObject* o = FirstActive(objectName);
    if (!o) return {};
    // Looks at the first active object alone; if that has no enabled Text, others of the same name
    // are not tried.
    Ref<Text> text = o->GetComponent<Text>();
    return text && text->enabled() ? text->text() : std::string();
}

bool LevelView::PositionOf(std::string_view objectName, PlanePoint& out) const {
    GameObject* o = FirstActive(objectName);
    // A place not open yet (a station that opens once an earlier one is done) is still there.
    if (!o)
        for (const Ref<GameObject>& ref : Named(objectName))
            if ((o = ref.get())) break;
    if (!o) return false;
    out = Flat(o->transform().position());
    return true;
}

} // namespace tk
