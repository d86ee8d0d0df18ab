#pragma once
// The engine: owns the objects of the loaded scene and of the persistent set, the clocks, the
// scheduler, input, the store and the services, and runs one frame per Tick:
//   1 input snapshot; 2 fixed steps (FixedUpdate, physics, contacts; none at time scale 0);
//   3 Update; 4 sequences and delayed calls; 5 LateUpdate; 6 render and interface pass;
//   7 destroys, then a requested scene load.

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EngineService.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/core/TracedStore.h"

namespace tk {

struct EngineConfig {
    uint64_t seed = 0;
    std::unique_ptr<KeyValueStore> store; ///< an in-memory store when empty
};

class Engine {
public:
    /// An engine with no scene: `config.seed` seeds its random numbers, `config.store` is its store (in
    /// memory when empty).
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// Runs one frame that lasted `realSeconds` of real time.
    void Tick(double realSeconds);

    /// The clock: scaled and real time, the time scale, the frame count.
    [[nodiscard]] Time& time() { return m_time; }
    /// The log; attach sinks to see its lines.
    [[nodiscard]] Log& log() { return m_log; }
    /// The trace: events of the run as JSON lines, for the headless runner.
    [[nodiscard]] Trace& trace() { return m_trace; }
    /// The seeded random numbers.
    [[nodiscard]] Random& random() { return m_random; }
    /// The seed the run's random numbers started from (for a generator of one's own that leaves the
    /// shared sequence as it is).
    [[nodiscard]] uint64_t seed() const { return m_seed; }
    /// The input state; the front end or a script feeds it, the frame reads it.
    [[nodiscard]] Input& input() { return m_input; }
    /// The key-value store the game reads and writes (through the trace).
    [[nodiscard]] KeyValueStore& store() { return m_store; }
    /// The same store, with its tracing wrapper.
    [[nodiscard]] TracedStore& tracedStore() { return m_store; }
    /// The scene manager: the build list, the active build index, requested loads.
    [[nodiscard]] SceneManager& scenes() { return m_scenes; }
    /// The scheduler of sequences and delayed calls.
    [[nodiscard]] Scheduler& scheduler() { return m_scheduler; }

    /// The service of type S, created on first use with S(Engine&).
    template <class S>
    S& service();
    /// The service of type S if it exists, else nullptr.
    template <class S>
    [[nodiscard]] S* findService() const;

    // Objects.
    /// A new empty, active object in the current scene (under `parent` if given).
    GameObject& CreateGameObject(std::string name = "GameObject", GameObject* parent = nullptr);
    /// Copies `source` and its subtree; refs inside the copy point into the copy.
    GameObject& Instantiate(const GameObject& source, GameObject* parent = nullptr);
    /// As Instantiate(source), then places the copy's root at world `position` turned by `rotation`.
    GameObject& Instantiate(const GameObject& source, Vector3 position, Quaternion rotation);
    /// Destroys the object and its subtree at the end of the frame; its sequences stop now.
    void Destroy(GameObject& object);
    /// Destroys the component at the end of the frame; it is disabled until then.
    void Destroy(Component& component);
    /// Keeps the object's root (and its subtree) across scene loads.
    void DontDestroyOnLoad(GameObject& object);

    /// First active object named `name`, or nullptr. Walks every object.
    [[nodiscard]] GameObject* Find(std::string_view name) const;
    /// First active object tagged `tag`, or nullptr.
    [[nodiscard]] GameObject* FindWithTag(std::string_view tag) const;
    /// Every active object tagged `tag`, in creation order.
    [[nodiscard]] std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    /// First component of T on an active object (disabled components count).
    template <class T>
    [[nodiscard]] T* FindObjectOfType() const;
    /// Every component of T on active objects, in creation order (disabled components count).
    template <class T>
    [[nodiscard]] std::vector<T*> FindObjectsOfType() const;
    /// Every live object, in creation order.
    [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& objects() const { return m_objects; }
    /// Moves on whenever an object's components come to override a callback none of its earlier ones
    /// did (GameObject::mayOverride turns true), so that a list of listeners can be kept between looks.
    [[nodiscard]] uint64_t callbacksGrown() const { return m_callbacksGrown; }

    // Scenes.
    /// Replaces the current scene now (start-up, tests); otherwise use scenes().LoadScene.
    void LoadSceneNow(int buildIndex);
    /// True while a scene's objects are being built: no lifecycle callbacks run yet.
    [[nodiscard]] bool building() const { return m_building; }

    // Guarding calls into game code.
    /// Runs `call` on behalf of `component`; a MissingReference or other exception is logged once
    /// and abandons only this call.
    template <class F>
    void Guard(const Component* component, const char* what, F&& call) {
        try {
            call();
        } catch (...) {
            ReportException(component ? component->id() : ObjectId{}, std::current_exception(), what);
        }
    }
    /// Logs an exception thrown by a component's call once (a MissingReference names the field and object)
    /// and goes on.
    void ReportException(ObjectId component, std::exception_ptr error, const char* what);

    // Used by GameObject and Component.
    /// Adds `component` to `object` with its registered `type` and the callbacks it overrides; Awake follows
    /// as for scene objects.
    void AttachComponent(GameObject& object, std::unique_ptr<Component> component, const TypeInfo* type,
                         uint32_t callbacks);
    /// Sets an object's own active flag; a change outside scene building is traced as `active`.
    void SetActive(GameObject& object, bool active);
    /// Sets a component's enabled flag; OnEnable / OnDisable run at once on an active object.
    void SetEnabled(Component& component, bool enabled);
    /// Moves `object` under `parent` (nullptr: a root); with `worldPositionStays` its world pose is kept.
    void SetParent(GameObject& object, GameObject* parent, bool worldPositionStays);
    /// Runs the sequence's first step now, later steps after their waits; the sequence stops with `owner`'s
    /// object.
    void StartSequence(Component& owner, Sequence sequence);

    /// Calls OnGUI(event) on every started, enabled component of an active object that has one.
    void RunGuiPass(GuiEvent& event);

    /// Asks the frame loop to end after this frame (the game's quit).
    void RequestQuit() { m_quitRequested = true; }
    /// True once RequestQuit was called.
    [[nodiscard]] bool quitRequested() const { return m_quitRequested; }

    /// Called with (object, active) on every change of an object's own active flag.
    std::function<void(GameObject&, bool)> onActiveChanged;

private:
    enum ListKind { kFixed, kUpdate, kLate, kGui, kListCount };

    void FlushStarts();
    void ForEachService(void (EngineService::*hook)());
    void RunList(ListKind kind);
    void Activate(GameObject& root);   // awake / enable what became active under root
    void Deactivate(GameObject& root); // disable what became inactive under root
    void RefreshHierarchy(GameObject& object, bool parentActive, std::vector<GameObject*>& changed);
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void FlushDestroys();
    void CompactLists();
    void PerformSceneLoad(int buildIndex);
    void QueueStart(Component& c);
    void RemoveFromLists(Component& c);
    void LabelRefs(Component& c) const;
    GameObject& CloneTree(const GameObject& source, GameObject* parent,
                          std::unordered_map<uint64_t, Object*>& remap);

    Time m_time;
    Log m_log;
    Trace m_trace;
    uint64_t m_seed = 0;
    Random m_random;
    Input m_input;
    TracedStore m_store;
    SceneManager m_scenes;
    Scheduler m_scheduler;

    std::vector<std::unique_ptr<GameObject>> m_objects;
    std::vector<Component*> m_lists[kListCount];
    bool m_listsDirty = false;
    uint64_t m_callbacksGrown = 0;
    std::vector<ObjectId> m_startQueue;
    std::vector<ObjectId> m_destroyQueue;
    bool m_building = false;
    bool m_quitRequested = false;

    std::vector<std::pair<std::type_index, std::unique_ptr<EngineService>>> m_services;
    // Each service type's place in this table is its key: a lookup is one index, not a walk over
    // the services comparing type names (components look services up every frame).
    std::vector<EngineService*> m_serviceByKey;

    // Service types numbered in the order they are first looked up, the same in every engine.
    static size_t NextServiceKey() {
        static size_t next = 0;
        return next++;
    }
    template <class S>
    static size_t ServiceKey() {
        static const size_t key = NextServiceKey();
        return key;
    }
};

template <class S>
S& Engine::service() {
    if (S* s = findService<S>()) return *s;
    auto owned = std::make_unique<S>(*this);
    S& created = *owned;
    m_services.emplace_back(std::type_index(typeid(S)), std::move(owned));
    size_t key = ServiceKey<S>();
    if (m_serviceByKey.size() <= key) m_serviceByKey.resize(key + 1, nullptr);
    m_serviceByKey[key] = &created;
    return created;
}

template <class S>
S* Engine::findService() const {
    size_t key = ServiceKey<S>();
    return key < m_serviceByKey.size() ? static_cast<S*>(m_serviceByKey[key]) : nullptr;
}

template <class T>
T* Engine::FindObjectOfType() const {
    for (const auto& o : m_objects) {
        if (!o->activeInHierarchy() || o->isDestroying()) continue;
        if (Ref<T> c = o->GetComponent<T>()) return c.get();
    }
    return nullptr;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType() const {
    std::vector<T*> out;
    for (const auto& o : m_objects) {
        if (!o->activeInHierarchy() || o->isDestroying()) continue;
        for (T* c : o->GetComponents<T>())
            out.push_back(c);
    }
    return out;
}

} // namespace tk
