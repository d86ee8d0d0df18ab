#pragma once
// Template members of GameObject.

#include "platform/core/CallbackMask.h"
#include "platform/core/TypeRegistry.h"

namespace tk {

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& added = *owned;
    AttachComponent(std::move(owned), TypeTag<T>::info, CallbackMaskOf<T>());
    return added;
}

template <class T>
Ref<T> GameObject::GetComponent() const {
    for (const auto& c : m_components)
        if (T* t = dynamic_cast<T*>(c.get()); t && !ComponentIsDestroying(*c)) return Ref<T>(t);
    return {};
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : m_components)
        if (T* t = dynamic_cast<T*>(c.get()); t && !ComponentIsDestroying(*c)) out.push_back(t);
    return out;
}

template <class T>
Ref<T> GameObject::GetComponentInChildren() const {
    if (Ref<T> own = GetComponent<T>()) return own;
    for (GameObject* child : m_transform.children())
        if (Ref<T> found = child->GetComponentInChildren<T>()) return found;
    return {};
}

} // namespace tk
