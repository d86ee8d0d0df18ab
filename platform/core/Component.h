#pragma once
// Base of every behaviour component. The engine calls the virtuals below when the object wakes,
// starts, each frame, each physics step and on contacts. Refs that the scene must set are not
// tested by components: a null Ref throws and the engine abandons that one call with a logged error.

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/CallbackMask.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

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
    /// A component is made by its type's registration (scenes, Instantiate) and attached by the engine.
    Component() = default;
    /// A copy (Instantiate) gets the fields, not the identity or life state.
    Component(const Component& other) : Object(other), m_enabled(other.m_enabled) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    /// Called once when the object is first active in a loaded scene, before any Start of that scene.
    virtual void Awake() {}
    /// Called each time the component becomes enabled on an active object (after Awake the first time).
    virtual void OnEnable() {}
    /// Called once, before the component's first Update, when it is enabled on an active object.
    virtual void Start() {}
    /// Called every fixed step (0.02 s of scaled time) before the physics step; never at time scale 0.
    virtual void FixedUpdate() {}
    /// Called once per frame while enabled on an active object.
    virtual void Update() {}
    /// Called once per frame after every Update and the sequences of that frame.
    virtual void LateUpdate() {}
    /// Called when the component stops being enabled on an active object, and before OnDestroy.
    virtual void OnDisable() {}
    /// Called once when the component or its object is destroyed, at the end of the frame.
    virtual void OnDestroy() {}
    /// Called in the physics step in which `other`'s volume first overlaps one of this object's colliders (a
    /// trigger on either side).
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    /// Called in every later physics step while the trigger overlap lasts.
    virtual void OnTriggerStay(Collider& /*other*/) {}
    /// Called in the first physics step that finds the trigger overlap over; not called when either side is
    /// switched off or destroyed.
    virtual void OnTriggerExit(Collider& /*other*/) {}
    /// Called when a dynamic body's solid colliders first touch; `collision` describes the other side.
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    /// Called in the interface's immediate-mode pass of each drawn frame; draws through `event`.
    virtual void OnGUI(GuiEvent& /*event*/) {}

    /// The object this component is attached to; valid for the component's whole life.
    [[nodiscard]] GameObject& gameObject() const { return *m_gameObject; }
    /// The transform of the component's object.
    [[nodiscard]] Transform& transform() const { return m_gameObject->transform(); }
    /// The engine that runs the component's object.
    [[nodiscard]] Engine& engine() const { return m_gameObject->engine(); }

    /// The component's own enabled flag (see isActiveAndEnabled for whether it runs).
    [[nodiscard]] bool enabled() const { return m_enabled; }
    /// Enables or disables the component; OnEnable / OnDisable follow at once on an active object.
    void SetEnabled(bool enabled);
    /// True when enabled and its object is active in the hierarchy: the engine calls its Update then.
    [[nodiscard]] bool isActiveAndEnabled() const { return m_enabled && m_gameObject->activeInHierarchy(); }
    /// True once Destroy was called on the component or its object (it goes at the frame's end).
    [[nodiscard]] bool isDestroying() const { return m_destroying || m_gameObject->isDestroying(); }
    /// The registered type information, or nullptr for a component made outside the registry (tests).
    [[nodiscard]] const TypeInfo* type() const { return m_type; }
    /// True when the component's type overrides the callback `bit` (a CallbackBits value).
    [[nodiscard]] bool Overrides(uint32_t bit) const { return (m_callbacks & bit) != 0; }
    /// The registered type name ("Door"), for logs and traces.
    [[nodiscard]] std::string_view TypeName() const;

    /// The first component of type T (or derived) on the same object, or a null Ref.
    template <class T>
    [[nodiscard]] Ref<T> GetComponent() const {
        return m_gameObject->GetComponent<T>();
    }

    // Engine services, for the game's components.
    /// The engine's clock: scaled and real time, the time scale, the frame count.
    [[nodiscard]] Time& time() const;
    /// The engine's log.
    [[nodiscard]] Log& log() const;
    /// The engine's seeded random numbers (the same seed gives the same run).
    [[nodiscard]] Random& random() const;
    /// The input state of this frame.
    [[nodiscard]] Input& input() const;
    /// The key-value store (settings and progress; every write is traced).
    [[nodiscard]] KeyValueStore& store() const;
    /// The scene manager: load scenes by build index, the active build index.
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
    /// Calls `call` after `seconds` of scaled game time, unless the component is destroyed first.
    void InvokeAfter(float seconds, std::function<void()> call);

    /// First active object with this name, or nullptr.
    [[nodiscard]] GameObject* Find(std::string_view objectName) const;
    /// First active object with this tag, or nullptr.
    [[nodiscard]] GameObject* FindWithTag(std::string_view tagName) const;
    /// Destroys `object` with its children and components at the end of the frame (it is inactive until
    /// then).
    void Destroy(GameObject& object) const;
    /// Destroys `component` at the end of the frame; OnDisable and OnDestroy run then.
    void Destroy(Component& component) const;
    /// Keeps `object` (a root object) and its children across scene loads.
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
