#pragma once
// A public field of a collider or a body whose writes the physics world hears of. It reads as its
// value and is written by assignment; a write that changes its bits moves its group's count of writes
// on. A physics step looks at the fields of its colliders (or bodies) again only when that count moved
// since its last look, instead of comparing every collider's fields every step.

#include <atomic>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "platform/values/SameBits.h"

namespace tk {

/// Which count a field's writes move on.
enum class FieldGroup { Collider, Rigidbody };

/// The writes of a group's fields so far, in the whole process (any engine's).
template <FieldGroup G>
[[nodiscard]] uint64_t FieldWrites();

template <FieldGroup G>
struct FieldWriteCount {
    static inline std::atomic<uint64_t> count{0};
};

template <FieldGroup G>
uint64_t FieldWrites() {
    return FieldWriteCount<G>::count.load(std::memory_order_relaxed);
}

template <class T, FieldGroup G>
class WatchedField {
public:
    constexpr WatchedField() = default;
    // Implicit both ways, so that the field reads and is written as a plain T.
    constexpr WatchedField(const T& value) : m_value(value) {} // NOLINT(google-explicit-constructor)
    /// A copy is a new field (a copied component): nothing to hear of.
    WatchedField(const WatchedField&) = default;
    WatchedField& operator=(const WatchedField& other) { return *this = other.m_value; }
    WatchedField& operator=(const T& value) {
        if (!Same(value, m_value)) {
            m_value = value;
            FieldWriteCount<G>::count.fetch_add(1, std::memory_order_relaxed);
        }
        return *this;
    }
    operator const T&() const { return m_value; } // NOLINT(google-explicit-constructor)
    /// The value, for its members (`box.size.get().x`).
    [[nodiscard]] const T& get() const { return m_value; }

    // Arithmetic reads the value, as it would of a plain T (a vector's operators are its members, which
    // take no conversion on their left). The result types name T, not the field, which clang before 15
    // (the browser build's) takes as incomplete here.
    template <class U>
    requires(std::is_class_v<T>&& std::is_arithmetic_v<U>) || std::is_same_v<U, T> friend auto
                                                              operator+(const WatchedField& f, const U& u)
                                                                  -> decltype(std::declval<const T&>() + u) {
        return f.get() + u;
    }
    template <class U>
    requires(std::is_class_v<T>&& std::is_arithmetic_v<U>) || std::is_same_v<U, T> friend auto
                                                              operator-(const WatchedField& f, const U& u)
                                                                  -> decltype(std::declval<const T&>() - u) {
        return f.get() - u;
    }
    template <class U>
    requires(std::is_class_v<T>&& std::is_arithmetic_v<U>) || std::is_same_v<U, T> friend auto
                                                              operator*(const WatchedField& f, const U& u)
                                                                  -> decltype(std::declval<const T&>() * u) {
        return f.get() * u;
    }

private:
    static bool Same(const T& a, const T& b) {
        if constexpr (sizeof(T) % sizeof(uint32_t) == 0)
            return SameBits(a, b); // floats: -0 and 0 differ, a NaN is the NaN it was
        else
            return a == b;
    }
    T m_value{};
};

template <class T>
using ColliderField = WatchedField<T, FieldGroup::Collider>;
template <class T>
using BodyField = WatchedField<T, FieldGroup::Rigidbody>;

} // namespace tk
