#pragma once
// Registering a component type for scene files, copies and bindings, in the type's .cpp file:
//
//     TK_COMPONENT(Door) {
//         r.field("frame", &Door::frame);
//         r.field("openAngle", &Door::openAngle);
//         r.op("Open", &Door::Open);
//     }
//
// Fields are listed in their declared order; r.property("text", &Text::SetText) registers one that is
// set through a setter, r.required("frame", &Door::frame) a reference the scene must set. Operations take no
// argument or one bool, int, float or string; one that returns a Sequence is started as a sequence of its
// component.

#include <memory>
#include <string>
#include <type_traits>

#include "platform/core/Binding.h"
#include "platform/core/CallbackMask.h"
#include "platform/core/Component.h"
#include "platform/core/FieldTraits.h"
#include "platform/core/TypeRegistry.h"

namespace tk {

namespace detail {
template <class A>
constexpr ArgKind ArgKindOf() {
    if constexpr (std::is_same_v<A, bool>)
        return ArgKind::Bool;
    else if constexpr (std::is_same_v<A, int>)
        return ArgKind::Int;
    else if constexpr (std::is_same_v<A, float>)
        return ArgKind::Float;
    else if constexpr (std::is_same_v<A, std::string>)
        return ArgKind::String;
    else
        static_assert(sizeof(A) == 0, "bound operations take bool, int, float or string");
}

template <class A>
A ArgAs(const BindArg& arg) {
    if constexpr (std::is_same_v<A, bool>) {
        if (auto* b = std::get_if<bool>(&arg)) return *b;
        return false;
    } else if constexpr (std::is_same_v<A, int>) {
        if (auto* i = std::get_if<int>(&arg)) return *i;
        if (auto* f = std::get_if<float>(&arg)) return static_cast<int>(*f);
        return 0;
    } else if constexpr (std::is_same_v<A, float>) {
        if (auto* f = std::get_if<float>(&arg)) return *f;
        if (auto* i = std::get_if<int>(&arg)) return static_cast<float>(*i);
        return 0.0f;
    } else {
        if (auto* s = std::get_if<std::string>(&arg)) return *s;
        return {};
    }
}

template <class R, class F>
void CallOp(Component& c, F&& call) {
    if constexpr (std::is_same_v<R, Sequence>)
        c.StartSequence(call());
    else
        call();
}
} // namespace detail

template <class T>
class Reflector {
public:
    /// Fills `info` as the registration block runs; made by RegisterComponent.
    explicit Reflector(TypeInfo& info) : m_info(info) {}

    /// Registers a public field; `member` may belong to a base class of T.
    template <class F, class C>
    Reflector& field(const char* name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        using Traits = FieldTraits<F>;
        FieldInfo f;
        f.name = name;
        f.typeName = Traits::Name();
        f.check = [](const Value& v, const FieldCheck& c) { Traits::Check(v, c); };
        f.assign = [member](Component& c, const Value& v, const FieldAssign& a) {
            Traits::Assign(static_cast<T&>(c).*member, v, a);
        };
        if constexpr (requires(F & x, const RefVisitor& vis) { Traits::VisitRefs(x, vis); })
            f.visitRefs = [member](Component& c, const RefVisitor& vis) {
                Traits::VisitRefs(static_cast<T&>(c).*member, vis);
            };
        if constexpr (requires(F & x) { Traits::LabelRefs(x, "", ObjectId{}); })
            f.labelRefs = [member](Component& c, const char* label, ObjectId owner) {
                Traits::LabelRefs(static_cast<T&>(c).*member, label, owner);
            };
        if constexpr (requires(const F& x) { Traits::Read(x); })
            f.read = [member](const Component& c) { return Traits::Read(static_cast<const T&>(c).*member); };
        m_info.fields.push_back(std::move(f));
        return *this;
    }

    /// Registers a reference field (a Ref, or a list of them) that the scene must set: left unset it is
    /// an error of the scene checker and one warning when the scene loads.
    template <class F, class C>
    Reflector& required(const char* name, F C::*member) {
        static_assert(
            requires(F & x, const RefVisitor& vis) { FieldTraits<F>::VisitRefs(x, vis); },
            "only reference fields can be required");
        field(name, member);
        m_info.fields.back().required = true;
        return *this;
    }

    /// Registers a reference field that the scene must set when `when` holds for the component's
    /// fields; `why` names the case in the report ("a locked door").
    template <class F, class C>
    Reflector& requiredWhen(const char* name, F C::*member, std::function<bool(const ComponentFields&)> when,
                            std::string why) {
        required(name, member);
        m_info.fields.back().required = false;
        m_info.fields.back().requiredWhen = std::move(when);
        m_info.fields.back().requiredWhy = std::move(why);
        return *this;
    }

    /// Registers a field that scene files set through the component's setter, for values the component
    /// keeps in range or reports on change (a gauge's fill, a text's string). Copies take the value
    /// with the component. Properties hold no references.
    template <class C, class A>
    Reflector& property(const char* name, void (C::*setter)(A)) {
        static_assert(std::is_base_of_v<C, T>);
        using V = std::remove_cvref_t<A>;
        using Traits = FieldTraits<V>;
        FieldInfo f;
        f.name = name;
        f.typeName = Traits::Name();
        f.check = [](const Value& v, const FieldCheck& c) { Traits::Check(v, c); };
        f.assign = [setter](Component& c, const Value& v, const FieldAssign& a) {
            V value{};
            Traits::Assign(value, v, a);
            (static_cast<T&>(c).*setter)(std::move(value));
        };
        m_info.fields.push_back(std::move(f));
        return *this;
    }

    /// Registers a bindable operation with no argument.
    template <class R, class C>
    Reflector& op(const char* name, R (C::*method)()) {
        static_assert(std::is_base_of_v<C, T>);
        OpInfo o;
        o.name = name;
        o.invoke = [method](Component& c, const BindArg&) {
            detail::CallOp<R>(c, [&] { return (static_cast<T&>(c).*method)(); });
        };
        m_info.ops.push_back(std::move(o));
        return *this;
    }

    /// Registers a bindable operation with one argument.
    template <class R, class C, class A>
    Reflector& op(const char* name, R (C::*method)(A)) {
        static_assert(std::is_base_of_v<C, T>);
        using Arg = std::remove_cvref_t<A>;
        OpInfo o;
        o.name = name;
        o.arg = detail::ArgKindOf<Arg>();
        o.invoke = [method](Component& c, const BindArg& a) {
            Arg value = detail::ArgAs<Arg>(a);
            detail::CallOp<R>(c, [&] { return (static_cast<T&>(c).*method)(value); });
        };
        m_info.ops.push_back(std::move(o));
        return *this;
    }

    /// Adds a content check of the component's fields for the scene checker.
    Reflector& check(std::function<void(const ComponentFields&, const ComponentReport&)> fn) {
        m_info.checkComponent = std::move(fn);
        return *this;
    }

private:
    TypeInfo& m_info;
};

/// A condition for Reflector::requiredWhen: the scene sets the enum field `name` to `member`, by name
/// or by number, or leaves it out while the field's default is `member`.
template <class E>
std::function<bool(const ComponentFields&)> EnumFieldIs(std::string name, E member, E fieldDefault) {
    return [name = std::move(name), member, fieldDefault](const ComponentFields& fields) {
        auto it = fields.find(name);
        if (it == fields.end()) return member == fieldDefault;
        const Value& v = *it->second;
        if (v.isInteger()) return v.asInteger() == static_cast<int64_t>(member);
        return v.isString() && FieldTraits<E>::Lookup(v.asString()) == static_cast<int>(member);
    };
}

/// Registers T under `name`, with `Base` as its registered base (void for none).
template <class T, class Base>
bool RegisterComponent(const char* name, void (*reflect)(Reflector<T>&)) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    if constexpr (!std::is_void_v<Base>) info->base = [] { return TypeTag<Base>::info; };
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    if constexpr (!std::is_abstract_v<T> && std::is_copy_constructible_v<T>)
        info->clone = [](const Component& c) {
            return std::unique_ptr<Component>(std::make_unique<T>(static_cast<const T&>(c)));
        };
    info->callbacks = CallbackMaskOf<T>();
    TypeInfo& added = TypeRegistry::Get().Add(std::move(info));
    TypeTag<T>::info = &added;
    Reflector<T> r(added);
    reflect(r);
    return true;
}

} // namespace tk

#define TK_COMPONENT_IMPL(Type, Base, Id, Name)                                                              \
    static void TkReflect_##Id(::tk::Reflector<Type>& r);                                                    \
    [[maybe_unused]] static const bool kTkRegistered_##Id =                                                  \
        ::tk::RegisterComponent<Type, Base>(Name, &TkReflect_##Id);                                          \
    static void TkReflect_##Id([[maybe_unused]] ::tk::Reflector<Type>& r)

/// Registers a component type; the block that follows lists its fields and operations.
#define TK_COMPONENT(Type) TK_COMPONENT_IMPL(Type, void, Type, #Type)
/// Registers a component type that derives from another registered type.
#define TK_COMPONENT_BASE(Type, Base) TK_COMPONENT_IMPL(Type, Base, Type, #Type)
/// Registers a component type under another name (a string) for scene files, traces and logs: for a
/// class whose scene name would clash with a standard one as a C++ name (a component "move").
#define TK_COMPONENT_NAMED(Type, Name) TK_COMPONENT_IMPL(Type, void, Type, Name)
