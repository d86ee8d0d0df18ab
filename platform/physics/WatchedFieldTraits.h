#pragma once
// Scene files read and write a watched field as the plain value it holds (included by the .cpp files
// that register colliders and bodies).

#include <string>

#include "platform/core/FieldTraits.h"
#include "platform/physics/WatchedField.h"

namespace tk {

template <class T, FieldGroup G>
struct FieldTraits<WatchedField<T, G>> {
    static std::string Name() { return FieldTraits<T>::Name(); }
    static void Check(const Value& v, const FieldCheck& c) { FieldTraits<T>::Check(v, c); }
    static void Assign(WatchedField<T, G>& f, const Value& v, const FieldAssign& a) {
        T value{};
        FieldTraits<T>::Assign(value, v, a);
        f = value;
    }
    static Value Read(const WatchedField<T, G>& f) requires requires(const T& x) { FieldTraits<T>::Read(x); }
    { return FieldTraits<T>::Read(f.get()); }
};

} // namespace tk
