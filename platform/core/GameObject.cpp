/*
 * Forwards changes of state, parent and components to the owning Engine, and answers queries from
 * the object's own data.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace tk {

GameObject::GameObject(Engine& engine, std::string objectName)
    : name(std::move(objectName)), m_engine(&engine), m_transform(*this) {
}

// Defined here because unique_ptr needs the complete Component type to delete it, and the header
// only declares it.
GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    m_engine->SetActive(*this, active);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    m_engine->SetParent(*this, parent, worldPositionStays);
}

void GameObject::AttachComponent(std::unique_ptr<Component> component, const TypeInfo* type,
                                 uint32_t callbacks) {
    m_engine->AttachComponent(*this, std::move(component), type, callbacks);
}

bool GameObject::ComponentIsDestroying(const Component& c) {
    return c.m_destroying;
}

Component* GameObject::GetComponent(const TypeInfo* type) const {
    if (!type) return nullptr;
    // Destroyed components stay in the list until the frame's end, so they are skipped here.
    for (const auto& c : m_components)
        if (c->type() && c->type()->isA(type) && !c->m_destroying) return c.get();
    return nullptr;
}

bool GameObject::isPersistent() const {
    // Only the root's flag counts, whatever the child's own says.
    return m_transform.root()->m_persistent;
}

} // namespace tk
