#pragma once
// How each kind of component field is checked against a scene value, assigned from it, and walked for
// the refs it holds. Other engine parts add specialisations for their own field types (audio clips,
// event lists).

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/values/Color.h"
#include "platform/values/Quaternion.h"
#include "platform/values/Value.h"
#include "platform/values/Vector3.h"

namespace tk {

/// Names of an enum's members, for scene files that write them as strings. Specialise per enum.
template <class E>
struct EnumNames {
    static constexpr bool known = false;
    /// The member names, in the order of their values 0, 1, 2...
    static const char* const* names() { return nullptr; }
    /// How many names there are.
    static int count() { return 0; }
};

/// How a field type meets scene files. Every specialisation has:
/// - `static std::string Name()`: the type's name in messages ("float", "component reference");
/// - `static void Check(const Value& v, const FieldCheck& c)`: reports through `c` every way `v` is not a
/// value of the type (and, for references, records what they name in `c.refs`); changes nothing;
/// - `static void Assign(F& f, const Value& v, const FieldAssign& a)`: sets `f` from `v`, which Check
/// passed; references are resolved through `a`;
/// and, for types that hold references, `VisitRefs(F&, visit)` (calls `visit` on each handle, for
/// Instantiate's remapping) and `LabelRefs(F&, label, owner)` (names the field in each handle for the
/// MissingReference message).
template <class T, class Enable = void>
struct FieldTraits; // a field type without traits cannot be registered

namespace detail {
inline void ExpectKind(const Value& v, Value::Kind k, const FieldCheck& c) {
    if (v.kind() != k)
        c.Error(std::string("expected ") + Value::KindName(k) + ", found " + Value::KindName(v.kind()));
}
/// A number a float holds without overflowing to infinity.
void CheckFloat(const Value& v, const FieldCheck& c);
void CheckFloats(const Value& v, size_t minCount, size_t maxCount, const FieldCheck& c);
float FloatAt(const Value& v, size_t i, float fallback);
void CheckRef(const Value& v, const TypeInfo* (*component)(), bool isObject, const FieldCheck& c);
} // namespace detail

/// true or false.
template <>
struct FieldTraits<bool> {
    static std::string Name() { return "bool"; }
    static void Check(const Value& v, const FieldCheck& c) { detail::ExpectKind(v, Value::Kind::Bool, c); }
    static void Assign(bool& f, const Value& v, const FieldAssign&) { f = v.asBool(); }
    static Value Read(bool f) { return Value::Bool(f); }
};

/// An integer in the 32-bit range (no fraction).
template <>
struct FieldTraits<int> {
    static std::string Name() { return "int"; }
    static void Check(const Value& v, const FieldCheck& c) {
        if (!v.isInteger()) {
            c.Error(std::string("expected an integer, found ") +
                    (v.isNumber() ? "a fraction" : Value::KindName(v.kind())));
            return;
        }
        if (v.asInteger() < std::numeric_limits<int>::min() ||
            v.asInteger() > std::numeric_limits<int>::max())
            c.Error("integer out of the 32-bit range");
    }
    static void Assign(int& f, const Value& v, const FieldAssign&) { f = static_cast<int>(v.asInteger()); }
    static Value Read(int f) { return Value::Number(f, true); }
};

/// Any number (integers too).
template <>
struct FieldTraits<float> {
    static std::string Name() { return "float"; }
    static void Check(const Value& v, const FieldCheck& c) { detail::CheckFloat(v, c); }
    static void Assign(float& f, const Value& v, const FieldAssign&) { f = static_cast<float>(v.asNumber()); }
    static Value Read(float f) { return Value::Number(f, false); }
};

/// A string.
template <>
struct FieldTraits<std::string> {
    static std::string Name() { return "string"; }
    static void Check(const Value& v, const FieldCheck& c) { detail::ExpectKind(v, Value::Kind::String, c); }
    static void Assign(std::string& f, const Value& v, const FieldAssign&) { f = v.asString(); }
    static Value Read(const std::string& f) { return Value::String(f); }
};

/// [x, y, z], three numbers.
template <>
struct FieldTraits<Vector3> {
    static std::string Name() { return "Vector3"; }
    static void Check(const Value& v, const FieldCheck& c) { detail::CheckFloats(v, 3, 3, c); }
    static void Assign(Vector3& f, const Value& v, const FieldAssign&) {
        f = {detail::FloatAt(v, 0, 0), detail::FloatAt(v, 1, 0), detail::FloatAt(v, 2, 0)};
    }
};

/// [x, y], two numbers.
template <>
struct FieldTraits<Vector2> {
    static std::string Name() { return "Vector2"; }
    static void Check(const Value& v, const FieldCheck& c) { detail::CheckFloats(v, 2, 2, c); }
    static void Assign(Vector2& f, const Value& v, const FieldAssign&) {
        f = {detail::FloatAt(v, 0, 0), detail::FloatAt(v, 1, 0)};
    }
};

/// Colours are [r, g, b] or [r, g, b, a], components 0..1.
template <>
struct FieldTraits<Color> {
    static std::string Name() { return "Color"; }
    static void Check(const Value& v, const FieldCheck& c) { detail::CheckFloats(v, 3, 4, c); }
    static void Assign(Color& f, const Value& v, const FieldAssign&) {
        f = {detail::FloatAt(v, 0, 1), detail::FloatAt(v, 1, 1), detail::FloatAt(v, 2, 1),
             detail::FloatAt(v, 3, 1)};
    }
};

/// Enums are integers, or member names where EnumNames is specialised.
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string Name() { return "enum"; }
    static void Check(const Value& v, const FieldCheck& c) {
        if (v.isInteger()) {
            if (v.asInteger() < std::numeric_limits<int>::min() ||
                v.asInteger() > std::numeric_limits<int>::max())
                c.Error("integer out of the 32-bit range");
            return;
        }
        if (v.isString() && EnumNames<E>::known) {
            if (Lookup(v.asString()) < 0)
                c.Error("unknown enum member \"" + v.asString() + "\" (valid: " + MemberList() + ")");
            return;
        }
        c.Error(std::string("expected an integer") + (EnumNames<E>::known ? " or a member name" : "") +
                ", found " + Value::KindName(v.kind()));
    }
    static void Assign(E& f, const Value& v, const FieldAssign&) {
        f = static_cast<E>(v.isInteger() ? static_cast<int>(v.asInteger()) : Lookup(v.asString()));
    }
    /// "A, B, C": the member names, for the message of an unknown one.
    static std::string MemberList() {
        std::string list;
        for (int i = 0; i < EnumNames<E>::count(); ++i)
            list += (i ? ", " : "") + std::string(EnumNames<E>::names()[i]);
        return list;
    }
    /// The value of the member named `s`, or -1.
    /// The member name where known, else the integer.
    static Value Read(E f) {
        int i = static_cast<int>(f);
        if (EnumNames<E>::known && i >= 0 && i < EnumNames<E>::count())
            return Value::String(EnumNames<E>::names()[i]);
        return Value::Number(i, true);
    }
    static int Lookup(const std::string& s) {
        for (int i = 0; i < EnumNames<E>::count(); ++i)
            if (s == EnumNames<E>::names()[i]) return i;
        return -1;
    }
};

/// {"ref": "objectId"} names a scene object; {"ref": "objectId", "component": "Type"} one of its
/// components. For a component field the component may be left out: the first of the field's type.
template <class T>
struct FieldTraits<Ref<T>> {
    static constexpr bool kIsObject = std::is_same_v<T, GameObject>;
    /// The registered type of T, looked up when the field is checked (types register in any order).
    static const TypeInfo* Info() { return TypeTag<T>::info; }
    static std::string Name() { return kIsObject ? "GameObject reference" : "component reference"; }
    static void Check(const Value& v, const FieldCheck& c) {
        detail::CheckRef(v, kIsObject ? nullptr : &Info, kIsObject, c);
    }
    static void Assign(Ref<T>& f, const Value& v, const FieldAssign& a) {
        if (v.isNull()) {
            f = nullptr;
            return;
        }
        GameObject* o = a.resolveObject(v.find("ref")->asString());
        if constexpr (kIsObject) {
            f = o;
        } else {
            const Value* comp = v.find("component");
            const TypeInfo* want = comp ? TypeRegistry::Get().Find(comp->asString()) : Info();
            f = o ? dynamic_cast<T*>(o->GetComponent(want)) : nullptr;
        }
    }
    static void VisitRefs(Ref<T>& f, const RefVisitor& visit) { visit(f); }
    static void LabelRefs(Ref<T>& f, const char* label, ObjectId owner) { f.Label(label, owner); }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static std::string Name() { return FieldTraits<T>::Name() + " array"; }
    static void Check(const Value& v, const FieldCheck& c) {
        if (!v.isArray()) {
            c.Error(std::string("expected an array, found ") + Value::KindName(v.kind()));
            return;
        }
        for (size_t i = 0; i < v.items().size(); ++i)
            FieldTraits<T>::Check(v.items()[i], c.At("[" + std::to_string(i) + "]"));
    }
    static void Assign(std::vector<T>& f, const Value& v, const FieldAssign& a) {
        f.clear();
        f.resize(v.items().size());
        for (size_t i = 0; i < v.items().size(); ++i)
            FieldTraits<T>::Assign(f[i], v.items()[i], a);
    }
    static void VisitRefs(std::vector<T>& f, const RefVisitor& visit) {
        if constexpr (requires(T & t) { FieldTraits<T>::VisitRefs(t, visit); })
            for (T& t : f)
                FieldTraits<T>::VisitRefs(t, visit);
    }
    static void LabelRefs(std::vector<T>& f, const char* label, ObjectId owner) {
        if constexpr (requires(T & t) { FieldTraits<T>::LabelRefs(t, label, owner); })
            for (T& t : f)
                FieldTraits<T>::LabelRefs(t, label, owner);
    }
};

} // namespace tk
