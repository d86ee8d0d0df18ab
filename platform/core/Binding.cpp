/*
 * Checks, loads and calls operations that scene data or scripts name by text. Check validates the
 * JSON value and records what the target object must provide; Assign then reads the same value
 * without testing it again, so Check has to pass first. At call time Invoke looks the component
 * type and operation up by name and runs the operation through the engine's Guard. CallOperation
 * does the same for a call that names its target instead of holding a reference.
 */
#include "platform/core/Binding.h"

#include "platform/core/Engine.h"

namespace tk {

namespace {
bool ArgMatches(const Value& v, ArgKind kind) {
    switch (kind) {
    case ArgKind::None:
        return v.isNull();
    case ArgKind::Bool:
        return v.isBool();
    case ArgKind::Int:
        return v.isInteger();
    case ArgKind::Float:
        return v.isNumber();
    case ArgKind::String:
        return v.isString();
    }
    return false;
}

// Returns null for an unknown type or operation and writes kind only on success, so callers set a
// default first. GameObject is answered here from a static entry, because its SetActive is called
// on the object itself and not through a registered component type.
const OpInfo* FindOp(const std::string& component, const std::string& op, ArgKind* kind) {
    if (component == "GameObject") {
        if (op != "SetActive") return nullptr;
        static const OpInfo setActive{"SetActive", ArgKind::Bool, {}};
        *kind = ArgKind::Bool;
        return &setActive;
    }
    const TypeInfo* type = TypeRegistry::Get().Find(component);
    const OpInfo* info = type ? type->FindOp(op) : nullptr;
    if (info) *kind = info->arg;
    return info;
}
} // namespace

BindArg ValueToArg(const Value& v, ArgKind kind) {
    switch (kind) {
    case ArgKind::None:
        return {};
    case ArgKind::Bool:
        return v.asBool();
    case ArgKind::Int:
        return static_cast<int>(v.asInteger());
    case ArgKind::Float:
        return static_cast<float>(v.asNumber());
    case ArgKind::String:
        return v.asString();
    }
    return {};
}

// Structural errors end the check at once, since later steps need the earlier members. Unknown
// keys and a wrong argument are reported without stopping, so one pass can show several errors.
void FieldTraits<Binding>::Check(const Value& v, const FieldCheck& c) {
    if (!v.isObject()) {
        c.Error(std::string("expected a binding {\"object\", \"component\", \"op\"}, found ") +
                Value::KindName(v.kind()));
        return;
    }
    for (const auto& [key, member] : v.members())
        if (key != "object" && key != "component" && key != "op" && key != "arg")
            c.At("." + key).Error("unknown key in a binding");
    const Value* object = v.find("object");
    const Value* component = v.find("component");
    const Value* op = v.find("op");
    if (!object || !object->isString() || object->asString().empty()) {
        c.At(".object").Error("missing reference: expected an object id");
        return;
    }
    if (!component || !component->isString()) {
        c.At(".component").Error("expected a component type name");
        return;
    }
    if (!op || !op->isString()) {
        c.At(".op").Error("expected an operation name");
        return;
    }
    const TypeInfo* type = nullptr;
    // type stays null for GameObject, and the requirement pushed at the end then names no
    // component, only the object.
    if (component->asString() != "GameObject") {
        type = TypeRegistry::Get().Find(component->asString());
        if (!type) {
            c.At(".component").Error("unknown component type \"" + component->asString() + "\"");
            return;
        }
    }
    ArgKind kind = ArgKind::None;
    if (!FindOp(component->asString(), op->asString(), &kind)) {
        c.At(".op").Error("unknown operation \"" + op->asString() + "\" of " + component->asString());
        return;
    }
    const Value* arg = v.find("arg");
    Value none;
    // A missing arg is tested as a default Value, so leaving it out is judged by the same rule as
    // writing it.
    if (!ArgMatches(arg ? *arg : none, kind))
        c.At(".arg").Error(std::string(op->asString()) + " takes " + ArgKindName(kind));
    // Whether the object exists and has the component is not decided here; the requirement is
    // queued in refs with the path to report.
    RefRequirement req;
    req.path = c.path + ".object";
    req.objectId = object->asString();
    req.component = type;
    req.componentName = type ? type->name : "";
    c.refs->push_back(req);
}

// The finds are dereferenced directly, which holds only because Check insisted on object,
// component and op.
void FieldTraits<Binding>::Assign(Binding& f, const Value& v, const FieldAssign& a) {
    f.target = a.resolveObject(v.find("object")->asString());
    f.component = v.find("component")->asString();
    f.op = v.find("op")->asString();
    ArgKind kind = ArgKind::None;
    // The operation's declared kind, not the JSON value's own type, picks the stored alternative:
    // a Float operation given 3 stores 3.0f.
    FindOp(f.component, f.op, &kind);
    const Value* arg = v.find("arg");
    f.arg = arg ? ValueToArg(*arg, kind) : BindArg{};
}

void Binding::Invoke(Engine& engine) const {
    Invoke(engine, arg);
}

void Binding::Invoke(Engine& engine, const BindArg& callArg) const {
    GameObject* object = target.get();
    if (!object) {
        engine.log().Error("Binding " + component + "." + op +
                           ": its target object is not set or was destroyed");
        return;
    }
    if (component == "GameObject") {
        if (op == "SetActive") {
            // get_if gives null unless the argument holds a bool, so anything but true deactivates
            // the object.
            const bool* b = std::get_if<bool>(&callArg);
            object->SetActive(b && *b);
        }
        return;
    }
    const TypeInfo* type = TypeRegistry::Get().Find(component);
    Component* c = object->GetComponent(type);
    const OpInfo* info = type ? type->FindOp(op) : nullptr;
    if (!c || !info) {
        engine.log().Error("Binding " + component + "." + op + ": '" + object->name +
                           "' has no such component");
        return;
    }
    engine.Guard(c, "bound call", [&] { info->invoke(*c, callArg); });
}

// Searches by object name first and by component type second, skipping inactive objects and those
// being destroyed. An empty result means a call was made, not that it succeeded.
std::string CallOperation(Engine& engine, const std::string& target, const std::string& op,
                          const BindArg& arg) {
    auto hasOp = [&](Component& c) { return c.type() && c.type()->FindOp(op); };
    Component* chosen = nullptr;
    for (const auto& o : engine.objects()) {
        if (!o->activeInHierarchy() || o->isDestroying() || o->name != target) continue;
        for (const auto& c : o->components())
            if (hasOp(*c)) {
                chosen = c.get();
                break;
            }
        if (chosen) break;
        // A component's own SetActive wins over the object's, because this is reached only when no
        // component on this object has the operation.
        if (op == "SetActive") {
            const bool* b = std::get_if<bool>(&arg);
            o->SetActive(b && *b);
            return "";
        }
    }
    // The type search also runs when objects of that name exist but none of them offers the
    // operation.
    if (!chosen) {
        const TypeInfo* type = TypeRegistry::Get().Find(target);
        if (type)
            for (const auto& o : engine.objects()) {
                if (!o->activeInHierarchy() || o->isDestroying()) continue;
                Component* c = o->GetComponent(type);
                // Only enabled components count in this pass, and the first match in engine order
                // is taken.
                if (c && c->enabled() && hasOp(*c)) {
                    chosen = c;
                    break;
                }
            }
    }
    if (!chosen) return "no active object or component \"" + target + "\" with an operation \"" + op + "\"";
    const OpInfo* info = chosen->type()->FindOp(op);
    engine.Guard(chosen, "bound call", [&] { info->invoke(*chosen, arg); });
    return "";
}

} // namespace tk
