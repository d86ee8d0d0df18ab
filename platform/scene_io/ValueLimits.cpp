/*
 * Checks a scene's objects in two passes and hands what it finds to a callback; no report means
 * the scene passed. The first pass tests the numbers each object states itself, its transform and
 * its physics components, and goes on after a failure. The second runs only when the first found
 * each local transform within bounds: it carries extents and scales from parent to child and ends
 * at the first object past a bound. A failed physics number is reported but does not hold back the
 * second pass.
 */
#include "platform/scene_io/ValueLimits.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "platform/core/TypeRegistry.h"

namespace tk {

namespace {

using Report = std::function<void(const std::string&, const std::string&, const std::string&)>;

double Largest(const Vector3& v) {
    return std::max({std::fabs(static_cast<double>(v.x)), std::fabs(static_cast<double>(v.y)),
                     std::fabs(static_cast<double>(v.z))});
}

double Smallest(const Vector3& v) {
    return std::min({std::fabs(static_cast<double>(v.x)), std::fabs(static_cast<double>(v.y)),
                     std::fabs(static_cast<double>(v.z))});
}

// The finite tests are needed beside Largest: std::max over a list with a NaN in it depends on the
// order of the items, so a NaN could go unnoticed.
bool Within(const Vector3& v, double limit) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && Largest(v) <= limit;
}

// `info` must not be null; CheckValueLimits tests that before it calls.
bool IsPhysicsType(const TypeInfo* info) {
    // Looked up once: the registry is complete before any scene is read.
    static const std::vector<const TypeInfo*> kTypes = [] {
        std::vector<const TypeInfo*> types;
        // A name the registry does not know is left out, so the list holds no null pointers.
        for (const char* name : {"Collider", "Rigidbody", "TrailerHitch", "VehiclePhysics"})
            if (const TypeInfo* t = TypeRegistry::Get().Find(name)) types.push_back(t);
        return types;
    }();
    for (const TypeInfo* t : kTypes)
        if (info->isA(t)) return true;
    return false;
}

// True when a number anywhere in `v` (arrays walked) is not within `limit`, NaN included.
bool AnyBeyond(const Value& v, double limit) {
    // Written as a negated <= because every comparison with NaN is false: a plain > would let NaN
    // pass.
    if (v.isNumber()) return !(std::fabs(v.asNumber()) <= limit);
    if (v.isArray())
        for (const Value& item : v.items())
            if (AnyBeyond(item, limit)) return true;
    return false;
}

// The largest number anywhere in `v` (arrays walked), skipping references.
void LargestNumber(const Value& v, const std::string& path, double& largest, std::string& where) {
    if (v.isNumber()) {
        if (!(std::fabs(v.asNumber()) <= largest)) {
            largest = std::fabs(v.asNumber());
            where = path;
        }
    } else if (v.isArray()) {
        for (size_t i = 0; i < v.items().size(); ++i)
            LargestNumber(v.items()[i], path + "[" + std::to_string(i) + "]", largest, where);
    }
}

// Needs `c.info` and each field's `value` to be set, since both are dereferenced without a test. A
// field gives at most one report about its numbers, however many of them are too large.
void CheckPhysicsFields(const LimitObject& o, const LimitComponent& c, const Report& report) {
    for (const LimitField& f : c.fields) {
        // The limit is where the search starts, so `where` stays empty unless a number goes past
        // it. For a field "f" holding [3, [2e6, -5e6]] the report names "f[1][1]" with the
        // magnitude 5e6.
        double largest = kMaxPhysicsNumber;
        std::string where;
        // Paths are spelled out only for a field that has a number out of bounds.
        if (AnyBeyond(*f.value, largest)) LargestNumber(*f.value, std::string(f.path), largest, where);
        if (!where.empty())
            report(std::string(f.file), where,
                   "a value of " + CheckNumber(largest) + " is beyond what the physics takes (at most " +
                       CheckNumber(kMaxPhysicsNumber) + " in magnitude)");
        // The reference holds an id as its file spells it, while `o.id` is a scene id, so it goes
        // through `mapId` before the two are compared. An id that does not map raises no report
        // here.
        if (c.info->name == "TrailerHitch" && f.name == "truck" && f.value->isObject()) {
            const Value* ref = f.value->find("ref");
            std::string full;
            if (ref && ref->isString() && f.mapId(ref->asString(), full) && full == o.id)
                report(std::string(f.file), std::string(f.path),
                       "a TrailerHitch cannot hitch its own body: \"truck\" names the trailer's own object");
        }
    }
}

// What is known of an object once its parents are counted in. The defaults describe the origin
// itself, which is what an object without a parent starts from.
struct Placement {
    double extent = 0;   ///< how far from the origin the object may lie
    double scale = 1;    ///< the largest accumulated scale factor
    double smallest = 1; ///< the smallest accumulated scale factor
    bool done = false;
};

} // namespace

void CheckValueLimits(const std::vector<LimitObject>& objects, const Report& report) {
    // The keys are views of the ids' text, not copies. Should an id occur twice, emplace keeps the
    // first object.
    std::unordered_map<std::string_view, size_t> byId;
    for (size_t i = 0; i < objects.size(); ++i)
        byId.emplace(objects[i].id, i);

    bool localOk = true;
    for (const LimitObject& o : objects) {
        auto at = [&o](const char* field) { return std::string(o.path) + ".transform." + field; };
        if (!Within(o.position, kMaxPosition)) {
            report(std::string(o.file), at("position"),
                   "position beyond " + CheckNumber(kMaxPosition) + " world units");
            localOk = false;
        }
        if (!Within(o.rotation, kMaxRotationDegrees)) {
            report(std::string(o.file), at("rotation"),
                   "rotation beyond " + CheckNumber(kMaxRotationDegrees) + " degrees");
            localOk = false;
        }
        if (!Within(o.scale, kMaxScale)) {
            report(std::string(o.file), at("scale"), "scale beyond " + CheckNumber(kMaxScale));
            // Reached only when the scale passed Within, so Smallest gets finite numbers. Signs do
            // not count: a mirrored axis of -1 passes.
            localOk = false;
        } else if (Smallest(o.scale) < kMinScale) {
            report(std::string(o.file), at("scale"),
                   "a scale below " + CheckNumber(kMinScale) + " leaves the object without size");
            localOk = false;
        }
        // A component without type info is skipped. Failures found here leave `localOk` alone, as
        // the second pass reads only transforms.
        for (const LimitComponent& c : o.components)
            if (c.info && IsPhysicsType(c.info)) CheckPhysicsFields(o, c, report);
    }
    // The second pass relies on finite numbers: its > and < tests would be false for a NaN and let
    // it through.
    if (!localOk) return;

    // Offsets and scales multiply down a parent chain: bound where each object can end up.
    std::vector<Placement> placed(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        std::vector<size_t> chain;
        // Climbs from the object until it meets an ancestor already placed, or one whose parent is
        // empty or unknown. A chain longer than the number of objects can only be a cycle, and the
        // climb stops there.
        for (size_t at = i; !placed[at].done;) {
            chain.push_back(at);
            auto parent = objects[at].parent.empty() ? byId.end() : byId.find(objects[at].parent);
            if (parent == byId.end() || chain.size() > objects.size()) break;
            at = parent->second;
        }
        // The chain was gathered child first, so it is walked backwards: a parent has to be placed
        // before its child reads it.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const LimitObject& o = objects[*it];
            Placement up;
            auto parent = o.parent.empty() ? byId.end() : byId.find(o.parent);
            if (parent != byId.end() && placed[parent->second].done) up = placed[parent->second];
            Placement& p = placed[*it];
            // An upper bound that holds for any rotation: a vector is at most sqrt(3) times as
            // long as its largest component. A parent at (10, 0, 0) with scale 2 has extent 17.32;
            // its child at (3, 0, 0) gets 17.32 + 2 * 3 * 1.732 = 27.71, though it lies at most 16
            // away.
            p.extent = up.extent + up.scale * Largest(o.position) * std::sqrt(3.0);
            p.scale = up.scale * Largest(o.scale);
            p.smallest = up.smallest * Smallest(o.scale);
            p.done = true;
            if (p.extent > kMaxWorldExtent)
                report(std::string(o.file), std::string(o.path) + ".transform.position",
                       "with its parents' offsets and scales the object lies beyond " +
                           CheckNumber(kMaxWorldExtent) + " world units");
            else if (p.scale > kMaxScale)
                report(std::string(o.file), std::string(o.path) + ".transform.scale",
                       "with its parents' scales the object is scaled beyond " + CheckNumber(kMaxScale));
            else if (p.smallest < kMinScale)
                report(std::string(o.file), std::string(o.path) + ".transform.scale",
                       "with its parents' scales the object is scaled below " + CheckNumber(kMinScale));
            // Descendants would inherit the excess and repeat the report, so the whole pass ends
            // with this one.
            if (p.extent > kMaxWorldExtent || p.scale > kMaxScale || p.smallest < kMinScale) return;
        }
    }
}

} // namespace tk
