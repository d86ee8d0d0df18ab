#pragma once
// A scene object: name, tag, layer, transform and components. Show / hide means SetActive; an inactive
// object gets no frame, physics-step or trigger calls and its sequences stop.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace tk {

class Component;
class Engine;
struct TypeInfo;

class GameObject : public Object {
public:
    GameObject(Engine& engine, std::string objectName);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    [[nodiscard]] Transform& transform() { return m_transform; }
    [[nodiscard]] const Transform& transform() const { return m_transform; }
    [[nodiscard]] Engine& engine() const { return *m_engine; }

    [[nodiscard]] bool activeSelf() const { return m_activeSelf; }
    [[nodiscard]] bool activeInHierarchy() const { return m_activeInHierarchy; }
    /// Shows or hides the object; runs enable / disable callbacks of the subtree at once.
    void SetActive(bool active);
    [[nodiscard]] bool CompareTag(std::string_view t) const { return tag == t; }
    /// Makes `parent` (or none) the parent; `worldPositionStays` keeps the world pose.
    void SetParent(GameObject* parent, bool worldPositionStays = true);

    /// Adds a component of type T; wakes and enables it at once when the object is active.
    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    /// The first component that is a T, or null.
    template <class T>
    [[nodiscard]] Ref<T> GetComponent() const;
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponents() const;
    /// First component of T on this object or its descendants (inactive ones too).
    template <class T>
    [[nodiscard]] Ref<T> GetComponentInChildren() const;
    /// The first component whose registered type is or derives from `type`.
    [[nodiscard]] Component* GetComponent(const TypeInfo* type) const;
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    [[nodiscard]] bool isPersistent() const;
    [[nodiscard]] bool isDestroying() const { return m_destroying; }

private:
    friend class Engine;
    friend class Scheduler;
    void AttachComponent(std::unique_ptr<Component> component, const TypeInfo* type, uint32_t callbacks);
    static bool ComponentIsDestroying(const Component& c);
    Engine* m_engine;
    Transform m_transform;
    std::vector<std::unique_ptr<Component>> m_components;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
    bool m_persistent = false;
    bool m_destroying = false;
    bool m_removed = false;
    int m_liveSequences = 0;
};

} // namespace tk

#include "platform/core/GameObject.inl"
