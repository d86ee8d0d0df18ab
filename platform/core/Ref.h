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
    /// Made by RefBase::ThrowMissing; `field` may be null (an unlabelled handle).
    MissingReference(const char* field, ObjectId owner) : m_field(field ? field : ""), m_owner(owner) {}
    /// "missing reference"; the engine's log line names the field and the object instead.
    [[nodiscard]] const char* what() const noexcept override { return "missing reference"; }
    /// The name of the field that held the null handle ("" when unlabelled).
    [[nodiscard]] const std::string& field() const { return m_field; }
    /// The component whose field it was (a null id when unlabelled).
    [[nodiscard]] ObjectId owner() const { return m_owner; }

private:
    std::string m_field;
    ObjectId m_owner;
};

/// The untyped part of every Ref: the target id and, for fields of components, a label naming the field.
class RefBase {
public:
    /// The id the handle names (a null id when unset).
    [[nodiscard]] ObjectId targetId() const noexcept { return m_target; }
    /// The live object the id names, or nullptr once it is destroyed.
    [[nodiscard]] Object* resolve() const noexcept { return ObjectTable::Get().Resolve(m_target); }
    /// Points the handle at `id` without checking that it is live.
    void SetTargetId(ObjectId id) noexcept { m_target = id; }
    /// Names the field this handle lives in, for the error of a null dereference.
    void Label(const char* field, ObjectId owner) noexcept {
        m_field = field;
        m_owner = owner;
    }
    /// The field name given by Label, or nullptr.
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
    /// A null handle.
    Ref() noexcept = default;
    /// A null handle.
    Ref(std::nullptr_t) {}
    /// A handle to `target` (null when `target` is nullptr).
    Ref(T* target) { m_target = target ? target->id() : ObjectId{}; }
    /// A handle to the same target; the field label stays with the field and is not copied.
    Ref(const Ref& o) noexcept : RefBase(o) {}
    /// A handle to the same target as a handle of a derived type.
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
    /// Points the handle at `target` (null when `target` is nullptr).
    Ref& operator=(T* target) {
        m_target = target ? target->id() : ObjectId{};
        return *this;
    }
    /// Makes the handle null.
    Ref& operator=(std::nullptr_t) {
        m_target = {};
        return *this;
    }

    /// The live target, or nullptr when unset or destroyed.
    [[nodiscard]] T* get() const noexcept { return static_cast<T*>(resolve()); }
    /// The live target; throws MissingReference when the handle is null or its target destroyed.
    T* operator->() const {
        T* p = get();
        if (!p) ThrowMissing();
        return p;
    }
    /// The live target; throws MissingReference as operator-> does.
    T& operator*() const { return *operator->(); }
    /// True while the target is set and alive.
    explicit operator bool() const noexcept { return get() != nullptr; }
    /// True when both handles resolve to the same live object (or both to none).
    bool operator==(const Ref& o) const noexcept { return get() == o.get(); }
    /// True when the handle is null or its target destroyed.
    bool operator==(std::nullptr_t) const noexcept { return get() == nullptr; }
};

} // namespace tk
