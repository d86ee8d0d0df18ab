#pragma once
// Bindings set up in scene files: a target object, a component type on it, an operation of that type
// and an optional argument. Buttons hold one; an event list (the parameterless event lists of the
// scene) holds several and calls them in order.

#include <string>
#include <vector>

#include "platform/core/BindArg.h"
#include "platform/core/FieldTraits.h"
#include "platform/core/Ref.h"

namespace tk {

class Engine;
class GameObject;

/// One call set up in a scene: {"object": "id", "component": "Type", "op": "Name", "arg": value}.
/// The component "GameObject" offers "SetActive" (bool) on the object itself.
struct Binding {
    Ref<GameObject> target;
    std::string component;
    std::string op;
    BindArg arg;

    /// True when no operation is named: the binding does nothing.
    [[nodiscard]] bool empty() const { return op.empty(); }
    /// Calls the operation; a missing target or component is logged, a failing call abandoned.
    void Invoke(Engine& engine) const;
    /// The same call with another argument (a hold button passes true / false).
    void Invoke(Engine& engine, const BindArg& overrideArg) const;
};

/// A list of parameterless calls, raised in their configured order.
struct EventList {
    std::vector<Binding> calls;
    /// Calls every binding in order, each with its own argument; a failing one does not stop the rest.
    void Invoke(Engine& engine) const {
        for (const Binding& b : calls)
            b.Invoke(engine);
    }
};

/// Runs a script or console call "Name.Operation": on the first component that has the operation on
/// the active object with that name or, when no active object has that name, on the first active
/// component of the type of that name. Returns an error message, or "" when the call was made.
std::string CallOperation(Engine& engine, const std::string& target, const std::string& op,
                          const BindArg& arg);

template <>
struct FieldTraits<Binding> {
    static std::string Name() { return "binding"; }
    static void Check(const Value& v, const FieldCheck& c);
    static void Assign(Binding& f, const Value& v, const FieldAssign& a);
    static void VisitRefs(Binding& f, const RefVisitor& visit) { visit(f.target); }
    static void LabelRefs(Binding& f, const char* label, ObjectId owner) { f.target.Label(label, owner); }
};

/// An event list is written as an array of bindings.
template <>
struct FieldTraits<EventList> {
    static std::string Name() { return "event list"; }
    static void Check(const Value& v, const FieldCheck& c) { FieldTraits<std::vector<Binding>>::Check(v, c); }
    static void Assign(EventList& f, const Value& v, const FieldAssign& a) {
        FieldTraits<std::vector<Binding>>::Assign(f.calls, v, a);
    }
    static void VisitRefs(EventList& f, const RefVisitor& visit) {
        for (Binding& b : f.calls)
            visit(b.target);
    }
    static void LabelRefs(EventList& f, const char* label, ObjectId owner) {
        for (Binding& b : f.calls)
            b.target.Label(label, owner);
    }
};

/// Converts a scene value to an operation argument of `kind` (no check: Check ran before).
BindArg ValueToArg(const Value& v, ArgKind kind);

} // namespace tk
