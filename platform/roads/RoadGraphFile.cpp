/*
 * Reads a road graph from JSON text and checks each value before the rest of the graph relies on
 * it. Nodes are read first, because lanes refer to them by index and are checked against their
 * number. Each lane then gets its arc lengths computed and is entered in the outgoing list of its
 * start node. The first problem ends the reading with a message naming the file and the place in
 * the document.
 */
#include "platform/roads/RoadGraphFile.h"

#include <cmath>

#include "platform/scene_io/Json.h"

namespace tk {

namespace {
// Reads [x, z] at `path`; false with the reason in `error`.
bool ReadPoint(const Value& v, PlanePoint& out, std::string& reason) {
    if (!v.isArray() || v.items().size() != 2 || !v.items()[0].isNumber() || !v.items()[1].isNumber())
        return reason = "expected [x, z]", false;
    out = {static_cast<float>(v.items()[0].asNumber()), static_cast<float>(v.items()[1].asNumber())};
    // Checked after narrowing, since a number that is finite as a double, such as 1e39, does not
    // fit a float.
    if (!std::isfinite(out.x) || !std::isfinite(out.y)) return reason = "expected finite numbers", false;
    return true;
}

// Reads the optional name `key` of `v` into `out` from `names`; false (through `fail`) for another.
template <class E, size_t N, class Fail>
bool ReadName(const Value& v, const char* key, const std::pair<const char*, E> (&names)[N], E& out,
              const char* valid, const std::string& path, Fail& fail) {
    const Value* name = v.find(key);
    // A missing name is no error: `out` keeps the default the caller put there.
    if (!name) return true;
    if (name->isString())
        for (const auto& [n, e] : names)
            if (name->asString() == n) return out = e, true;
    // Reached both for an unknown name and for a value that is not a string.
    return fail(path + "." + key, std::string("expected ") + valid);
}
} // namespace

// `out` is emptied at the start and filled only at the end from the local graph, so after a
// failure it is empty and never half read.
bool ParseRoadGraph(const std::string& text, const std::string& file, RoadGraph& out, std::string& error) {
    out = {};
    JsonError syntax;
    std::optional<Value> doc = ParseJson(text, syntax);
    if (!doc) {
        error = file + ":" + std::to_string(syntax.line) + ":" + std::to_string(syntax.column) + ": " +
                syntax.message;
        return false;
    }
    RoadGraph g;
    auto fail = [&](const std::string& path, const std::string& message) {
        error = file + ": " + path + ": " + message;
        return false;
    };
    if (!doc->isObject()) return fail("", "expected an object with version, nodes and lanes");
    const Value* version = doc->find("version");
    if (!version || !version->isInteger() || version->asInteger() != 1)
        return fail("version", "expected version 1");
    const Value* nodes = doc->find("nodes");
    if (!nodes || !nodes->isArray() || nodes->items().empty())
        return fail("nodes", "expected a list of nodes");
    for (size_t i = 0; i < nodes->items().size(); ++i) {
        const Value& n = nodes->items()[i];
        std::string path = "nodes[" + std::to_string(i) + "]";
        const Value* id = n.find("id");
        // Ids must run 0, 1, 2 in list order, so that a lane's `from` and `to` can index the node
        // list directly.
        if (!id || !id->isInteger() || id->asInteger() != static_cast<int64_t>(i))
            return fail(path + ".id", "expected the node's index, " + std::to_string(i));
        const Value* x = n.find("x");
        const Value* z = n.find("z");
        if (!x || !x->isNumber()) return fail(path + ".x", "expected a number");
        if (!z || !z->isNumber()) return fail(path + ".z", "expected a number");
        const Value* junction = n.find("junction");
        if (junction && !junction->isBool()) return fail(path + ".junction", "expected true or false");
        RoadNode node{static_cast<int>(i),
                      {static_cast<float>(x->asNumber()), static_cast<float>(z->asNumber())},
                      junction && junction->asBool()};
        static const std::pair<const char*, NodeKind> kKinds[] = {{"end", NodeKind::End},
                                                                  {"tee", NodeKind::Tee},
                                                                  {"crossing", NodeKind::Crossing},
                                                                  {"roundabout", NodeKind::Roundabout},
                                                                  {"join", NodeKind::Join}};
        static const std::pair<const char*, RightOfWay> kRules[] = {
            {"none", RightOfWay::None}, {"priority", RightOfWay::Priority}, {"right", RightOfWay::Right}};
        // A graph written before junctions had kinds: a junction is taken for a crossing of equals.
        node.kind = node.junction ? NodeKind::Crossing : NodeKind::End;
        node.rule = node.junction ? RightOfWay::Right : RightOfWay::None;
        // Kind and rule hold their defaults by now, and the names in the file, if given, replace
        // them independently of each other.
        if (!ReadName(n, "kind", kKinds, node.kind, "end, tee, crossing, roundabout or join", path, fail))
            return false;
        if (!ReadName(n, "rule", kRules, node.rule, "none, priority or right", path, fail)) return false;
        g.nodes.push_back(node);
    }
    const Value* lanes = doc->find("lanes");
    if (!lanes || !lanes->isArray() || lanes->items().empty())
        return fail("lanes", "expected a list of lanes");
    // Sized by nodes before any lane is read, so a node that no lane leaves still has an empty
    // list.
    g.outgoing.resize(g.nodes.size());
    for (size_t i = 0; i < lanes->items().size(); ++i) {
        const Value& l = lanes->items()[i];
        std::string path = "lanes[" + std::to_string(i) + "]";
        RoadLane lane;
        // Both ends go through the same range check, made on the wide integer before it is
        // narrowed to int.
        for (auto [key, slot] : {std::pair{"from", &lane.from}, std::pair{"to", &lane.to}}) {
            const Value* v = l.find(key);
            if (!v || !v->isInteger() || v->asInteger() < 0 ||
                v->asInteger() >= static_cast<int64_t>(g.nodes.size()))
                return fail(path + "." + key, "expected a node id 0.." + std::to_string(g.nodes.size() - 1));
            *slot = static_cast<int>(v->asInteger());
        }
        const Value* width = l.find("width");
        if (!width || !width->isNumber() || width->asNumber() <= 0)
            return fail(path + ".width", "expected a positive width");
        lane.width = static_cast<float>(width->asNumber());
        // Left out, the road stays -1, which is why a negative index in the file is refused.
        if (const Value* road = l.find("road")) {
            if (!road->isInteger() || road->asInteger() < 0 || road->asInteger() > 1000000)
                return fail(path + ".road", "expected a road index 0 or more");
            lane.road = static_cast<int>(road->asInteger());
        }
        if (const Value* yield = l.find("yield")) {
            if (!yield->isBool()) return fail(path + ".yield", "expected true or false");
            lane.yield = yield->asBool();
        }
        if (const Value* speed = l.find("speed")) {
            // A speed of 0 is refused because 0 in the lane means that the map gives no limit;
            // leave the key out for that.
            if (!speed->isNumber() || !(speed->asNumber() > 0) || speed->asNumber() > 1000)
                return fail(path + ".speed", "expected a speed above 0, units/s");
            lane.speed = static_cast<float>(speed->asNumber());
        }
        const Value* points = l.find("points");
        if (!points || !points->isArray() || points->items().size() < 2)
            return fail(path + ".points", "expected two or more [x, z] points");
        for (size_t k = 0; k < points->items().size(); ++k) {
            PlanePoint p;
            std::string reason;
            if (!ReadPoint(points->items()[k], p, reason))
                return fail(path + ".points[" + std::to_string(k) + "]", reason);
            // Runs before the point is stored, while points.back() is still the previous one.
            // Points (0, 0), (3, 4), (3, 10) give 0, 5, 11.
            lane.along.push_back(
                lane.points.empty() ? 0 : lane.along.back() + Vector2::Distance(lane.points.back(), p));
            lane.points.push_back(p);
        }
        // Refuses a lane whose points all coincide. A repeated point within a longer lane passes,
        // and the queries in RoadGraph.cpp allow for such a segment.
        if (lane.length() <= 0) return fail(path + ".points", "the lane has no length");
        // The list's size before the push is the index this lane is about to get, and `from` is
        // read before the lane is moved away.
        g.outgoing[static_cast<size_t>(lane.from)].push_back(static_cast<int>(g.lanes.size()));
        g.lanes.push_back(std::move(lane));
    }
    out = std::move(g);
    return true;
}

// The path also serves as the file name in parse errors. When the file cannot be read `out` is
// left as it was, while a failed parse empties it.
bool LoadRoadGraph(const std::string& path, RoadGraph& out, std::string& error) {
    std::string text;
    if (!ReadTextFile(path, text)) {
        error = path + ": cannot open the road graph";
        return false;
    }
    return ParseRoadGraph(text, path, out, error);
}

} // namespace tk
