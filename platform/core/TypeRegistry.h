#pragma once
// Reflection of component types: each registers its name, its fields (set by scene files, remapped by
// Instantiate) and its bindable operations once. The loader, Instantiate, bindings, the scene checker
// and the headless runner all read it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/BindArg.h"
#include "platform/core/Object.h"
#include "platform/values/Value.h"

namespace tk {

class Component;
class GameObject;
class RefBase;
struct TypeInfo;

/// A reference found while checking a field: which object id it names and what it must be.
struct RefRequirement {
    std::string path;                    ///< JSON path of the value
    std::string objectId;                ///< the scene id it names
    const TypeInfo* component = nullptr; ///< required component type; nullptr: any game object
    std::string componentName;           ///< the "component" the file asked for ("" if none)
};

/// Collects errors and references while a field value is checked against its type.
struct FieldCheck {
    std::string path;
    std::vector<std::pair<std::string, std::string>>* errors = nullptr; ///< (path, message)
    std::vector<RefRequirement>* refs = nullptr;
    /// Records `message` as an error at this check's path.
    void Error(const std::string& message) const { errors->emplace_back(path, message); }
    /// The same check one step deeper in the value (".x", "[2]").
    [[nodiscard]] FieldCheck At(const std::string& suffix) const {
        FieldCheck c = *this;
        c.path += suffix;
        return c;
    }
};

/// Resolves scene ids to the objects built for them while fields are assigned.
struct FieldAssign {
    std::function<GameObject*(const std::string& id)> resolveObject;
};

using RefVisitor = std::function<void(RefBase&)>;

/// The fields a scene file gives one component, by name.
using ComponentFields = std::map<std::string, const Value*, std::less<>>;

struct FieldInfo {
    std::string name;
    std::string typeName;
    std::function<void(const Value&, const FieldCheck&)> check;
    std::function<void(Component&, const Value&, const FieldAssign&)> assign;
    std::function<void(Component&, const RefVisitor&)> visitRefs; ///< empty when it holds no refs
    std::function<void(Component&, const char* label, ObjectId owner)> labelRefs;
    /// A reference the scene must set: the checker calls it an error when it is left unset, the
    /// loader warns once and the game goes on. Other references may stay empty.
    bool required = false;
    /// Makes the reference required only when this holds for the component's fields in the scene
    /// (a door's key only when it is locked); `requiredWhy` says when, for the report.
    std::function<bool(const ComponentFields&)> requiredWhen;
    std::string requiredWhy;
    /// The field's current value (bools, numbers, strings, enums as member names); empty for
    /// references, lists and properties. Lets tools outside the game (the bot) read scene data.
    std::function<Value(const Component&)> read;
};

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const BindArg&)> invoke;
};

/// Callbacks a type overrides, so the engine keeps it off lists it does not need.
enum CallbackBits : uint32_t {
    kCallsFixedUpdate = 1u << 0,
    kCallsUpdate = 1u << 1,
    kCallsLateUpdate = 1u << 2,
    kCallsOnGUI = 1u << 3,
    kCallsOnTriggerEnter = 1u << 4,
    kCallsOnTriggerStay = 1u << 5,
    kCallsOnTriggerExit = 1u << 6,
    kCallsOnCollisionEnter = 1u << 7,
};

/// Reports a problem of one component in a scene file: the field it concerns ("" for the component),
/// the message, and whether it is only a warning.
using ComponentReport =
    std::function<void(const std::string& field, const std::string& message, bool warning)>;
/// A number as a check's message shows it ("1e-45", "0.1", "9000").
[[nodiscard]] std::string CheckNumber(double value);

struct TypeInfo {
    std::string name;
    const TypeInfo* (*base)() = nullptr; ///< the registered base type, looked up late
    std::function<std::unique_ptr<Component>()> create;
    std::function<std::unique_ptr<Component>(const Component&)> clone;
    uint32_t callbacks = 0;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    /// Optional content check of a whole component in a scene file, beyond the field types.
    std::function<void(const ComponentFields&, const ComponentReport&)> checkComponent;

    /// True when this type is `other` or derives from it.
    [[nodiscard]] bool isA(const TypeInfo* other) const;
    /// The field of this type or of a base, or nullptr.
    [[nodiscard]] const FieldInfo* FindField(std::string_view fieldName) const;
    /// The bindable operation of this type or of a base, or nullptr.
    [[nodiscard]] const OpInfo* FindOp(std::string_view opName) const;
    /// Calls `fn` for every field of the type and its bases, base fields first.
    void ForEachField(const std::function<void(const FieldInfo&)>& fn) const;
};

class TypeRegistry {
public:
    /// The one registry of the process; components add themselves from static initialisers.
    static TypeRegistry& Get();
    /// Adds a type and returns the stored entry; the name must not be registered yet.
    TypeInfo& Add(std::unique_ptr<TypeInfo> info);
    /// The type registered under `name`, or nullptr.
    [[nodiscard]] const TypeInfo* Find(std::string_view name) const;
    /// Every registered type, by name.
    [[nodiscard]] std::vector<const TypeInfo*> All() const;

private:
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> m_types;
};

/// The registered type info of T, or nullptr when T never registered.
template <class T>
struct TypeTag {
    static inline const TypeInfo* info = nullptr;
};

} // namespace tk
