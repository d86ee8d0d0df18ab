/*
 * Checks scene values before FieldTraits assigns them, so the Assign functions can cast and look
 * up without tests of their own. Each problem goes to the FieldCheck with the path of the value,
 * and the value stays unchanged. CheckRef also records in c.refs what a sound reference names;
 * whether that object exists is not decided here.
 */
#include "platform/core/FieldTraits.h"

#include <cfloat>
#include <cmath>

namespace tk::detail {

void CheckFloat(const Value& v, const FieldCheck& c) {
    if (!v.isNumber()) {
        ExpectKind(v, Value::Kind::Number, c);
        return;
    }
    // Finite is not enough: 1e39 passes isfinite, but the later cast to float could not hold it.
    if (!std::isfinite(v.asNumber()) || std::fabs(v.asNumber()) > FLT_MAX)
        c.Error("number out of the float range (about 3.4e38)");
}

void CheckFloats(const Value& v, size_t minCount, size_t maxCount, const FieldCheck& c) {
    if (!v.isArray() || v.items().size() < minCount || v.items().size() > maxCount) {
        c.Error("expected an array of " + std::to_string(minCount) +
                (maxCount != minCount ? " to " + std::to_string(maxCount) : std::string()) + " numbers");
        return;
    }
    // Each element gets its own path, such as [2], so one bad number does not hide the others.
    for (size_t i = 0; i < v.items().size(); ++i)
        CheckFloat(v.items()[i], c.At("[" + std::to_string(i) + "]"));
}

// A short array takes the fallback: for the colour [1, 0, 0], index 3 is past the end and alpha
// becomes 1.
float FloatAt(const Value& v, size_t i, float fallback) {
    return i < v.items().size() ? static_cast<float>(v.items()[i].asNumber()) : fallback;
}

void CheckRef(const Value& v, const TypeInfo* (*component)(), bool isObject, const FieldCheck& c) {
    if (v.isNull()) return; // explicitly unset
    if (!v.isObject()) {
        c.Error(std::string("expected a reference {\"ref\": \"id\"}, found ") + Value::KindName(v.kind()));
        return;
    }
    const Value* ref = v.find("ref");
    if (!ref || !ref->isString() || ref->asString().empty()) {
        c.Error("missing reference: expected \"ref\" with an object id");
        return;
    }
    // An unknown key is reported without returning, so the remaining checks still run and the
    // reference can still be recorded.
    for (const auto& [key, member] : v.members())
        if (key != "ref" && key != "component") c.Error("unknown key \"" + key + "\" in a reference");
    RefRequirement req;
    req.path = c.path;
    req.objectId = ref->asString();
    const Value* comp = v.find("component");
    if (comp) {
        if (!comp->isString()) {
            c.Error("\"component\" must be a type name");
            return;
        }
        if (isObject) {
            c.Error("mistyped reference: this field takes a game object, not a component");
            return;
        }
        req.componentName = comp->asString();
        const TypeInfo* named = TypeRegistry::Get().Find(comp->asString());
        if (!named) {
            c.Error("unknown component type \"" + comp->asString() + "\"");
            return;
        }
        const TypeInfo* want = component ? component() : nullptr;
        if (want && !named->isA(want)) {
            c.Error("mistyped reference: " + comp->asString() + " is not a " + want->name);
            return;
        }
        // Keeps the named type, which may be derived from the field's type and so asks for more
        // than the field does.
        req.component = named;
    } else if (!isObject) {
        // With no component named, the field's own type becomes the requirement.
        req.component = component ? component() : nullptr;
        if (!req.component) {
            c.Error("this field's component type is not registered");
            return;
        }
        req.componentName = req.component->name;
    }
    c.refs->push_back(req);
}

} // namespace tk::detail
