#pragma once
// The first component of a type on an object, looked up once and kept: what a per-frame path asks
// instead of GetComponent, which tests every component of the object with a dynamic_cast. It looks
// again only when asked about another object, when the object's components changed (one added or
// taken off), or when the one it found is being destroyed; the answer is always GetComponent's.
//
//     CachedComponent<SteeringWheel> m_wheel;
//     if (SteeringWheel* wheel = m_wheel.Of(steering.get())) wheel->SetDeviceValue(v);

#include <cstdint>

#include "platform/core/GameObject.h"

namespace tk {

template <class T>
class CachedComponent {
public:
    /// The first T on `object` that is not being destroyed; null without one, or for a null object.
    [[nodiscard]] T* Of(const GameObject* object) {
        if (!object) return nullptr;
        if (object->id() != m_object || object->componentsVersion() != m_version ||
            (m_found && m_found->isDestroying())) {
            m_object = object->id();
            m_version = object->componentsVersion();
            m_found = object->GetComponent<T>().get();
        }
        return m_found;
    }

private:
    ObjectId m_object;
    uint32_t m_version = 0;
    T* m_found = nullptr; // valid while the object's components are as they were
};

} // namespace tk
