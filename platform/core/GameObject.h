#pragma once
// A scene object: name, tag, layer, transform and components. Show / hide means SetActive; an inactive
// object gets no frame, physics-step or trigger calls and its sequences stop.

#include <cstdint>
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
    /// Made by Engine::CreateGameObject (and scenes, Instantiate), which own it; do not construct one
    /// yourself.
    GameObject(Engine& engine, std::string objectName);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    /// The object's transform: its place in the hierarchy and its local pose.
    [[nodiscard]] Transform& transform() { return m_transform; }
    /// The object's transform, read-only.
    [[nodiscard]] const Transform& transform() const { return m_transform; }
    /// The engine that owns the object.
    [[nodiscard]] Engine& engine() const { return *m_engine; }

    /// The object's own active flag, as SetActive left it.
    [[nodiscard]] bool activeSelf() const { return m_activeSelf; }
    /// True when the object and all its parents are active: only then do its components run.
    [[nodiscard]] bool activeInHierarchy() const { return m_activeInHierarchy; }
    /// Shows or hides the object; runs enable / disable callbacks of the subtree at once.
    void SetActive(bool active);
    /// True when the object's tag is `t`.
    [[nodiscard]] bool CompareTag(std::string_view t) const { return tag == t; }
    /// Makes `parent` (or none) the parent; `worldPositionStays` keeps the world pose.
    void SetParent(GameObject* parent, bool worldPositionStays = true);

    /// Adds a component of type T; wakes and enables it at once when the object is active.
    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    /// The first component that is a T, or null.
    template <class T>
    [[nodiscard]] Ref<T> GetComponent() const;
    /// Every component that is a T, in the order they were added.
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponents() const;
    /// First component of T on this object or its descendants (inactive ones too).
    template <class T>
    [[nodiscard]] Ref<T> GetComponentInChildren() const;
    /// The first component whose registered type is or derives from `type`.
    [[nodiscard]] Component* GetComponent(const TypeInfo* type) const;
    /// Every component of the object, in the order they were added (destroyed ones until the frame's end).
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
    /// False when no component ever added to the object overrides the callback `bit` (one of the
    /// kCalls... bits): then a call of it to every component would do nothing. True means "look".
    [[nodiscard]] bool mayOverride(uint32_t bit) const { return (m_callbacksOfComponents & bit) != 0; }
    /// Moves on whenever a component is added to the object or taken off it (CachedComponent).
    [[nodiscard]] uint32_t componentsVersion() const { return m_componentsVersion; }

    /// True when the object, or its root, is kept across scene loads (DontDestroyOnLoad).
    [[nodiscard]] bool isPersistent() const;
    /// True once Destroy was called on the object or a parent; it goes at the end of the frame.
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
    uint32_t m_callbacksOfComponents = 0; ///< the callbacks of every component added, removed ones too
    uint32_t m_componentsVersion = 0;
};

} // namespace tk

#include "platform/core/GameObject.inl"
