#pragma once
// Ref<T>: a non-owning handle to a game object or component. It reads as null once the target is
// destroyed and never dangles. Dereferencing a null Ref throws MissingReference, which the engine
// catches around every callback, sequence step and bound call, logs once and abandons that call.

#include <exception>
#include <string>
#include <type_traits>

#include "platform/core/Object.h"

namespace tk {

/// Thrown by dereferencing a null Ref. `field` and `owner` say which field of which component it was.
class MissingReference : public std::exception {
public:
    MissingReference(const char* field, ObjectId owner) : m_field(field ? field : ""), m_owner(owner) {}
    [[nodiscard]] const char* what() const noexcept override { return "missing reference"; }
    [[nodiscard]] const std::string& field() const { return m_field; }
    [[nodiscard]] ObjectId owner() const { return m_owner; }

private:
    std::string m_field;
    ObjectId m_owner;
};

/// The untyped part of every Ref: the target id and, for fields of components, a label naming the field.
class RefBase {
public:
    [[nodiscard]] ObjectId targetId() const noexcept { return m_target; }
    [[nodiscard]] Object* resolve() const noexcept { return ObjectTable::Get().Resolve(m_target); }
    void SetTargetId(ObjectId id) noexcept { m_target = id; }
    /// Names the field this handle lives in, for the error of a null dereference.
    void Label(const char* field, ObjectId owner) noexcept {
        m_field = field;
        m_owner = owner;
    }
    [[nodiscard]] const char* fieldLabel() const noexcept { return m_field; }
    [[noreturn]] void ThrowMissing() const { throw MissingReference(m_field, m_owner); }

protected:
    ObjectId m_target;
    const char* m_field = nullptr;
    ObjectId m_owner;
};

template <class T>
class Ref : public RefBase {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { m_target = target ? target->id() : ObjectId{}; }
    Ref(const Ref& o) noexcept : RefBase(o) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) {
        U* u = o.get();
        m_target = u ? static_cast<T*>(u)->id() : ObjectId{};
    }
    /// Assignment changes the target only; the field label stays with the field.
    Ref& operator=(const Ref& o) {
        m_target = o.m_target;
        return *this;
    }
    Ref& operator=(T* target) {
        m_target = target ? target->id() : ObjectId{};
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        m_target = {};
        return *this;
    }

    /// The live target, or nullptr when unset or destroyed.
    [[nodiscard]] T* get() const noexcept { return static_cast<T*>(resolve()); }
    T* operator->() const {
        T* p = get();
        if (!p) ThrowMissing();
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const noexcept { return get() != nullptr; }
    bool operator==(const Ref& o) const noexcept { return get() == o.get(); }
    bool operator==(std::nullptr_t) const noexcept { return get() == nullptr; }
};

} // namespace tk
