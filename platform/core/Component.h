#pragma once
// Base of every behaviour component. The engine calls the virtuals below when the object wakes,
// starts, each frame, each physics step and on contacts. Refs that the scene must set are not
// tested by components: a null Ref throws and the engine abandons that one call with a logged error.

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/core/CallbackMask.h"

namespace tk {

class Collider;
struct Collision;
struct GuiEvent;
class Engine;
class Time;
class Log;
class Random;
class Input;
class KeyValueStore;
class SceneManager;
struct TypeInfo;

class Component : public Object {
public:
    Component() = default;
    /// A copy (Instantiate) gets the fields, not the identity or life state.
    Component(const Component& other) : Object(other), m_enabled(other.m_enabled) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnGUI(GuiEvent& /*event*/) {}

    [[nodiscard]] GameObject& gameObject() const { return *m_gameObject; }
    [[nodiscard]] Transform& transform() const { return m_gameObject->transform(); }
    [[nodiscard]] Engine& engine() const { return m_gameObject->engine(); }

    [[nodiscard]] bool enabled() const { return m_enabled; }
    /// Enables or disables the component; OnEnable / OnDisable follow at once on an active object.
    void SetEnabled(bool enabled);
    [[nodiscard]] bool isActiveAndEnabled() const { return m_enabled && m_gameObject->activeInHierarchy(); }
    /// True once Destroy was called on the component or its object (it goes at the frame's end).
    [[nodiscard]] bool isDestroying() const { return m_destroying || m_gameObject->isDestroying(); }
    [[nodiscard]] const TypeInfo* type() const { return m_type; }
    /// True when the component's type overrides the callback `bit` (a CallbackBits value).
    [[nodiscard]] bool Overrides(uint32_t bit) const { return (m_callbacks & bit) != 0; }
    /// The registered type name ("GameManager"), for logs and traces.
    [[nodiscard]] std::string_view TypeName() const;

    template <class T>
    [[nodiscard]] Ref<T> GetComponent() const {
        return m_gameObject->GetComponent<T>();
    }

    // Engine services, for the game's components.
    [[nodiscard]] Time& time() const;
    [[nodiscard]] Log& log() const;
    [[nodiscard]] Random& random() const;
    [[nodiscard]] Input& input() const;
    [[nodiscard]] KeyValueStore& store() const;
    [[nodiscard]] SceneManager& scenes() const;

    /// Runs the sequence's first step at once; later steps after their waits. Does not run (and
    /// logs a warning) when the object is inactive. The sequence stops with its object.
    void StartSequence(Sequence sequence);
    /// Stops every sequence of this component after the step in progress.
    void StopAllSequences();
    /// Calls `method` after `seconds` of scaled game time, unless the component is destroyed first.
    template <class T>
    void Invoke(void (T::*method)(), float seconds) {
        T* self = static_cast<T*>(this);
        InvokeAfter(seconds, [self, method] { (self->*method)(); });
    }
    void InvokeAfter(float seconds, std::function<void()> call);

    /// First active object with this name, or nullptr.
    [[nodiscard]] GameObject* Find(std::string_view objectName) const;
    /// First active object with this tag, or nullptr.
    [[nodiscard]] GameObject* FindWithTag(std::string_view tagName) const;
    void Destroy(GameObject& object) const;
    void Destroy(Component& component) const;
    void DontDestroyOnLoad(GameObject& object) const;

private:
    friend class Engine;
    friend class GameObject;
    GameObject* m_gameObject = nullptr;
    const TypeInfo* m_type = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_enableCalled = false;
    bool m_started = false;
    bool m_startQueued = false;
    bool m_destroying = false;
    uint32_t m_callbacks = 0;
    int m_listIndex[4] = {-1, -1, -1, -1};
};

} // namespace tk
