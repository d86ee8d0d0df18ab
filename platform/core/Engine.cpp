/*
 * Runs the frame loop and the life of objects and components: creation, activation, copying,
 * destruction and scene changes. Tick takes a frame through queued Starts, fixed steps, updates,
 * sequences and rendering, then carries out queued destroys and a pending scene load. Components
 * sit in one list per frame callback; removal only nulls their slot, so a list can change while it
 * is walked. While m_building is set, Awake, OnEnable and Start are held back; afterwards
 * RefreshHierarchy works out what is active and Activate makes the calls. Destroy marks and
 * queues, and FlushDestroys does the removal.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>

#include "platform/core/MemoryStore.h"

namespace tk {

namespace {
// Packs the index into the upper 32 bits and the generation into the lower: index 2, generation 3
// gives 0x0000000200000003.
uint64_t IdKey(ObjectId id) {
    return (uint64_t{id.index} << 32) | id.generation;
}

// Lists a parent before its children, so callers wake and disable from the top down. Callers walk
// this snapshot because callbacks may change the child lists meanwhile.
void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (GameObject* child : root.transform().children())
        CollectSubtree(*child, out);
}
} // namespace

// Without a store in the config a MemoryStore takes its place, so m_store has something to write
// to either way.
Engine::Engine(EngineConfig config)
    : m_seed(config.seed), m_random(config.seed),
      m_store(config.store ? std::move(config.store) : std::make_unique<MemoryStore>(), m_trace),
      m_scheduler(*this) {
    // Fills in what each trace event shares. The time is rounded to milliseconds: 1.23456 s
    // becomes 1.235.
    m_trace.stamp = [this](TraceEvent& e) {
        e.t = std::round(m_time.realtimeSinceStartup() * 1000.0) / 1000.0;
        e.frame = m_time.frameCount();
        e.scene = m_scenes.activeBuildIndex();
    };
    m_time.onTimeScaleChanged = [this](float v) {
        if (m_trace.enabled()) m_trace.Emit("timescale", {{"value", double{v}}});
    };
    m_log.AddSink([this](LogLevel level, const std::string& message) {
        if (m_trace.enabled())
            m_trace.Emit("log", {{"level", std::string(LogLevelName(level))}, {"message", message}});
    });
}

Engine::~Engine() {
    // Sequences and services go first, while the objects they may refer to still exist.
    m_scheduler.Clear();
    m_serviceByKey.clear();
    m_services.clear();
    // Children before parents is not needed: objects hold no pointers that their destructors follow.
    m_objects.clear();
}

// ---------------------------------------------------------------------------------------------
// The frame

void Engine::Tick(double realSeconds) {
    m_time.BeginFrame(realSeconds);
    m_input.BeginFrame();
    ForEachService(&EngineService::BeginFrame);
    // Gives components attached or enabled since the last flush their Start before this frame's
    // first step or update.
    FlushStarts();
    while (m_time.NextFixedStep()) {
        m_time.EnterFixedStep();
        RunList(kFixed);
        ForEachService(&EngineService::FixedStep);
        m_time.LeaveFixedStep();
        // A component made during a fixed step gets its Start before the next step, and before
        // Update if this was the last one.
        FlushStarts();
    }
    // A component attached from here on has to wait for the next frame's FlushStarts; RunList
    // passes it over until then.
    RunList(kUpdate);
    m_scheduler.RunDue();
    RunList(kLate);
    ForEachService(&EngineService::Render);
    FlushDestroys();
    // The load waits until the frame's component callbacks are over, so the scene is not torn down
    // under a running Update.
    if (auto pending = m_scenes.pendingLoad()) PerformSceneLoad(*pending);
    ForEachService(&EngineService::EndFrame);
    m_store.RetryPending();
    // Compacting moves entries to lower slots, which would make a loop in progress skip some; here
    // no list is being walked.
    if (m_listsDirty) CompactLists();
}

// By index: a service's hook may create another service (a click that reaches the ads kit first), which
// grows the list while it is walked; the new one joins from the next hook on.
void Engine::ForEachService(void (EngineService::*hook)()) {
    for (size_t i = 0; i < m_services.size(); ++i)
        (m_services[i].second.get()->*hook)();
}

void Engine::RunList(ListKind kind) {
    std::vector<Component*>& list = m_lists[kind];
    // Goes by index and rereads the size, because a callback may attach components and so grow the
    // list and move its storage.
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        // A null slot is a component removed since the last compaction. The flags are read anew
        // for each entry, so a component switched off by an earlier one in the same pass is not
        // called.
        if (!c || !c->m_started || !c->m_enabled || c->m_destroying ||
            !c->m_gameObject->m_activeInHierarchy || c->m_gameObject->m_destroying)
            continue;
        switch (kind) {
        case kFixed:
            Guard(c, "FixedUpdate", [c] { c->FixedUpdate(); });
            break;
        case kUpdate:
            Guard(c, "Update", [c] { c->Update(); });
            break;
        case kLate:
            Guard(c, "LateUpdate", [c] { c->LateUpdate(); });
            break;
        // OnGUI needs an event to draw through, so RunGuiPass walks that list instead.
        case kGui:
        case kListCount:
            break;
        }
    }
}

// Follows the skip rules of RunList. The same event goes to each component by reference, so a
// later one sees what an earlier one changed in it.
void Engine::RunGuiPass(GuiEvent& event) {
    std::vector<Component*>& list = m_lists[kGui];
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (!c || !c->m_started || !c->m_enabled || c->m_destroying ||
            !c->m_gameObject->m_activeInHierarchy || c->m_gameObject->m_destroying)
            continue;
        Guard(c, "OnGUI", [c, &event] { c->OnGUI(event); });
    }
}

// Queues the id, not the pointer, so that a component destroyed before the flush just fails to
// resolve. The m_startQueued flag keeps it from being queued twice when it is toggled off and on.
void Engine::QueueStart(Component& c) {
    if (c.m_started || c.m_startQueued) return;
    c.m_startQueued = true;
    m_startQueue.push_back(c.id());
}

// Works on a swapped-out batch, since a Start may attach components and push to m_startQueue. The
// outer loop repeats until no new ones turn up.
void Engine::FlushStarts() {
    while (!m_startQueue.empty()) {
        std::vector<ObjectId> queue;
        queue.swap(m_startQueue);
        for (ObjectId id : queue) {
            auto* c = static_cast<Component*>(ObjectTable::Get().Resolve(id));
            if (!c) continue;
            // Cleared before the tests below, so a component that is disabled or inactive now
            // loses its place but can be queued again by its next OnEnable.
            c->m_startQueued = false;
            if (c->m_started || !c->m_enabled || c->m_destroying || !c->m_gameObject->m_activeInHierarchy)
                continue;
            // Set before the call, so a Start that throws is not tried again.
            c->m_started = true;
            Guard(c, "Start", [c] { c->Start(); });
        }
    }
}

// Turns an exception from a callback into one logged error. It takes an id because the component
// may have been destroyed by its own call.
void Engine::ReportException(ObjectId component, std::exception_ptr error, const char* what) {
    auto* running = static_cast<Component*>(ObjectTable::Get().Resolve(component));
    auto describe = [](const Component* c) {
        if (!c) return std::string("a destroyed component");
        return std::string(c->TypeName()) + " on '" + c->gameObject().name + "'";
    };
    std::string message;
    try {
        std::rethrow_exception(error);
    } catch (const MissingReference& e) {
        // Blames the component that holds the empty reference, not the one whose callback was
        // running. If A's Update calls into B and a field of B is unset, the message names B and
        // ends with "(called from A)".
        auto* owner = static_cast<Component*>(ObjectTable::Get().Resolve(e.owner()));
        if (!owner) owner = running;
        if (!e.field().empty())
            message = "MissingReference: field '" + e.field() + "' of " + describe(owner) +
                      " is not set or was destroyed; " + what + " abandoned";
        else
            message = "MissingReference in " + describe(owner) +
                      ": a reference is not set or was destroyed; " + what + " abandoned";
        if (owner && running && owner != running) message += " (called from " + describe(running) + ")";
    } catch (const std::exception& e) {
        message = std::string("Exception in ") + describe(running) + " during " + what + ": " + e.what();
    } catch (...) {
        message = std::string("Unknown exception in ") + describe(running) + " during " + what;
    }
    m_log.Error(message);
}

// ---------------------------------------------------------------------------------------------
// Objects and components

GameObject& Engine::CreateGameObject(std::string name, GameObject* parent) {
    // Links the parent directly instead of through SetParent: a new object has no world pose to
    // keep and no components to wake.
    m_objects.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& o = *m_objects.back();
    if (parent) {
        o.m_transform.m_parent = parent;
        parent->m_transform.m_children.push_back(&o);
    }
    // An object made while building stays inactive whatever its parent is, so the later
    // RefreshHierarchy sees it change and Activate can follow.
    o.m_activeInHierarchy = !m_building && (!parent || parent->m_activeInHierarchy);
    return o;
}

// Gives each reference field its name and owner, the details that ReportException puts into a
// MissingReference message. A component without type information has no field list to walk.
void Engine::LabelRefs(Component& c) const {
    if (!c.m_type) return;
    c.m_type->ForEachField([&](const FieldInfo& f) {
        if (f.labelRefs) f.labelRefs(c, f.name.c_str(), c.id());
    });
}

void Engine::AttachComponent(GameObject& object, std::unique_ptr<Component> component, const TypeInfo* type,
                             uint32_t callbacks) {
    Component& c = *component;
    c.m_gameObject = &object;
    c.m_type = type;
    c.m_callbacks = callbacks;
    // Counts only growth of the object's combined mask: adding bit 2 to a mask of 1 gives 3 and
    // counts, while a second component with bit 1 leaves it unchanged.
    if ((object.m_callbacksOfComponents | callbacks) != object.m_callbacksOfComponents) ++m_callbacksGrown;
    object.m_callbacksOfComponents |= callbacks;
    LabelRefs(c);
    object.m_components.push_back(std::move(component));
    // Makes every CachedComponent that asked about this object look again.
    ++object.m_componentsVersion;
    for (int k = 0; k < kListCount; ++k) {
        static constexpr uint32_t bits[kListCount] = {kCallsFixedUpdate, kCallsUpdate, kCallsLateUpdate,
                                                      kCallsOnGUI};
        if (callbacks & bits[k]) {
            // The component remembers its slot in each list, so RemoveFromLists can clear it
            // without a search.
            c.m_listIndex[k] = static_cast<int>(m_lists[k].size());
            m_lists[k].push_back(&c);
        }
    }
    if (!m_building && object.m_activeInHierarchy) {
        c.m_awoken = true;
        Guard(&c, "Awake", [&c] { c.Awake(); });
        // Tested again because Awake may have disabled or destroyed the component or switched its
        // object off. Start is only queued, so it runs after the code that attached the component
        // has had time to set its fields.
        if (object.m_activeInHierarchy && c.m_enabled && !c.m_destroying) {
            c.m_enableCalled = true;
            Guard(&c, "OnEnable", [&c] { c.OnEnable(); });
            QueueStart(c);
        }
    }
}

// Recomputes the active flags of the whole subtree without calling any component, so that
// callbacks made afterwards see consistent flags. Only objects whose flag flipped go into
// `changed`; a child that is off by itself does not appear when its parent is switched off.
void Engine::RefreshHierarchy(GameObject& object, bool parentActive, std::vector<GameObject*>& changed) {
    bool now = parentActive && object.m_activeSelf && !object.m_removed;
    if (now != object.m_activeInHierarchy) {
        object.m_activeInHierarchy = now;
        changed.push_back(&object);
    }
    for (GameObject* child : object.m_transform.m_children)
        RefreshHierarchy(*child, now, changed);
}

void Engine::Activate(GameObject& root) {
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    for (GameObject* o : subtree) {
        for (size_t i = 0; i < o->m_components.size(); ++i) {
            // A callback may switch the object off again; its remaining components then wait for
            // the next activation.
            if (!o->m_activeInHierarchy) break;
            Component& c = *o->m_components[i];
            if (c.m_destroying) continue;
            // Awake happens once in a component's life, even for a disabled one, while OnEnable
            // comes back with each activation. The two flags make it harmless to walk over
            // components that are already awake.
            if (!c.m_awoken) {
                c.m_awoken = true;
                Guard(&c, "Awake", [&c] { c.Awake(); });
            }
            if (o->m_activeInHierarchy && c.m_enabled && !c.m_enableCalled && !c.m_destroying) {
                c.m_enableCalled = true;
                Guard(&c, "OnEnable", [&c] { c.OnEnable(); });
                QueueStart(c);
            }
        }
    }
}

void Engine::Deactivate(GameObject& root) {
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    for (GameObject* o : subtree) {
        // An OnDisable earlier in this loop may have switched the object back on; it then keeps
        // its sequences.
        if (o->m_activeInHierarchy) continue;
        m_scheduler.CancelObject(*o);
        for (size_t i = 0; i < o->m_components.size(); ++i) {
            Component& c = *o->m_components[i];
            // Only a component that had its OnEnable gets an OnDisable. The flag is cleared before
            // the call, so a nested deactivation does not repeat it.
            if (c.m_enableCalled) {
                c.m_enableCalled = false;
                Guard(&c, "OnDisable", [&c] { c.OnDisable(); });
            }
        }
    }
}

void Engine::SetActive(GameObject& object, bool active) {
    if (object.m_activeSelf == active) return;
    object.m_activeSelf = active;
    // Raised for each change of the object's own flag, even while building or under an inactive
    // parent, where no component hears of it.
    if (onActiveChanged) onActiveChanged(object, active);
    if (!m_building && m_trace.enabled())
        m_trace.Emit("active", {{"object", object.name}, {"value", active}});
    // While building only the flag is stored; the activation at the end of the build reads it.
    if (m_building || object.m_removed) return;
    GameObject* parent = object.m_transform.m_parent;
    std::vector<GameObject*> changed;
    RefreshHierarchy(object, !parent || parent->m_activeInHierarchy, changed);
    // Under an inactive parent nothing flips: the object wakes later, along with its parent.
    if (changed.empty()) return;
    if (active)
        Activate(object);
    else
        Deactivate(object);
}

void Engine::SetEnabled(Component& c, bool enabled) {
    if (c.m_enabled == enabled) return;
    c.m_enabled = enabled;
    // On an inactive object the flag alone is enough, as Activate reads it when the object comes
    // on.
    if (m_building || !c.m_gameObject->m_activeInHierarchy || c.m_destroying) return;
    if (enabled) {
        // Another component's Awake can enable this one before Activate has reached it, so it is
        // woken here, and Activate then finds m_awoken set.
        if (!c.m_awoken) {
            c.m_awoken = true;
            Guard(&c, "Awake", [&c] { c.Awake(); });
        }
        // Read again because the Awake above may have disabled the component.
        if (c.m_enabled && !c.m_enableCalled) {
            c.m_enableCalled = true;
            Guard(&c, "OnEnable", [&c] { c.OnEnable(); });
            QueueStart(c);
        }
    } else if (c.m_enableCalled) {
        c.m_enableCalled = false;
        Guard(&c, "OnDisable", [&c] { c.OnDisable(); });
    }
}

void Engine::SetParent(GameObject& object, GameObject* parent, bool worldPositionStays) {
    Transform& t = object.m_transform;
    if (t.m_parent == parent) return;
    // Climbs from the new parent to its root. Meeting the object itself on the way, or right at
    // the start, would close a loop in which recursive walks such as CollectSubtree never end.
    for (GameObject* p = parent; p; p = p->m_transform.m_parent)
        if (p == &object) {
            m_log.Error("SetParent: '" + object.name + "' cannot become a child of its own descendant");
            return;
        }
    // The world pose has to be read before the links change, since afterwards it would be worked
    // out from the new parent.
    Vector3 pos = t.position();
    Quaternion rot = t.rotation();
    Vector3 scale = t.lossyScale();
    if (t.m_parent) std::erase(t.m_parent->m_transform.m_children, &object);
    t.m_parent = parent;
    if (parent) parent->m_transform.m_children.push_back(&object);
    t.PoseChanged();
    if (worldPositionStays) {
        t.SetPosition(pos);
        t.SetRotation(rot);
        // Divides the old world scale by the new parent's: 6 under a parent of scale 2 becomes a
        // local 3. On an axis where the parent's scale is 0 the world value is kept, which avoids
        // a division by zero.
        Vector3 ps = parent ? parent->m_transform.lossyScale() : Vector3::one();
        t.SetLocalScale({ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                         ps.z != 0 ? scale.z / ps.z : scale.z});
    }
    if (m_building) return;
    std::vector<GameObject*> changed;
    RefreshHierarchy(object, !parent || parent->m_activeInHierarchy, changed);
    if (changed.empty()) return;
    if (object.m_activeInHierarchy)
        Activate(object);
    else
        Deactivate(object);
}

void Engine::StartSequence(Component& owner, Sequence sequence) {
    // Destroy has already cancelled the sequences of an owner marked for destruction, so a new one
    // is turned away as well.
    if (!owner.m_gameObject->m_activeInHierarchy || owner.m_destroying || owner.m_gameObject->m_destroying) {
        m_log.Warning("Sequence of " + std::string(owner.TypeName()) + " not started: '" +
                      owner.m_gameObject->name + "' is inactive");
        return;
    }
    m_scheduler.Start(std::move(sequence), owner);
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    // Marks the root, because PerformSceneLoad looks at the flag on root objects only; the whole
    // tree is kept with it.
    object.m_transform.root()->m_persistent = true;
}

// Searches in creation order, so of two active objects with the same name the older one is
// returned.
GameObject* Engine::Find(std::string_view name) const {
    for (const auto& o : m_objects)
        if (o->m_activeInHierarchy && !o->m_removed && o->name == name) return o.get();
    return nullptr;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    for (const auto& o : m_objects)
        if (o->m_activeInHierarchy && !o->m_removed && o->tag == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : m_objects)
        if (o->m_activeInHierarchy && !o->m_removed && o->tag == tag) out.push_back(o.get());
    return out;
}

// ---------------------------------------------------------------------------------------------
// Copies

GameObject& Engine::CloneTree(const GameObject& source, GameObject* parent,
                              std::unordered_map<uint64_t, Object*>& remap) {
    // The old value is put back rather than false, since a copy may be made inside a scene build
    // or inside the Instantiate that takes a position.
    bool wasBuilding = m_building;
    m_building = true; // no lifecycle until the whole copy exists
    GameObject& copy = CreateGameObject(source.name, parent);
    m_building = wasBuilding;
    copy.tag = source.tag;
    copy.layer = source.layer;
    copy.m_activeSelf = source.m_activeSelf;
    copy.m_transform.SetLocalPosition(source.m_transform.localPosition());
    copy.m_transform.SetLocalRotation(source.m_transform.localRotation());
    copy.m_transform.SetLocalScale(source.m_transform.localScale());
    // Records which copy stands for which original, for objects here and components below, so that
    // Instantiate can redirect references.
    remap[IdKey(source.id())] = &copy;
    for (const auto& c : source.m_components) {
        if (c->m_destroying) continue;
        if (!c->m_type || !c->m_type->clone) {
            m_log.Error("Instantiate: component " + std::string(c->TypeName()) + " on '" + source.name +
                        "' cannot be copied (its type is not registered)");
            continue;
        }
        std::unique_ptr<Component> cc = c->m_type->clone(*c);
        Component* raw = cc.get();
        remap[IdKey(c->id())] = raw;
        bool b = m_building;
        m_building = true;
        // Attaching under m_building puts the copy on the update lists but makes no Awake; that
        // waits until references are redirected.
        AttachComponent(copy, std::move(cc), c->m_type, c->m_callbacks);
        m_building = b;
    }
    for (GameObject* child : source.m_transform.m_children)
        if (!child->m_destroying) CloneTree(*child, &copy, remap);
    return copy;
}

GameObject& Engine::Instantiate(const GameObject& source, GameObject* parent) {
    std::unordered_map<uint64_t, Object*> remap;
    // References are redirected in a second pass, because one may point to an object that is
    // copied later than the component holding it.
    GameObject& copy = CloneTree(source, parent, remap);
    std::vector<GameObject*> subtree;
    CollectSubtree(copy, subtree);
    for (GameObject* o : subtree) {
        for (auto& c : o->m_components) {
            if (!c->m_type) continue;
            c->m_type->ForEachField([&](const FieldInfo& f) {
                if (!f.visitRefs) return;
                f.visitRefs(*c, [&](RefBase& r) {
                    auto it = remap.find(IdKey(r.targetId()));
                    // A reference into the copied tree now points to the matching copy; one to
                    // something outside is not in the map and keeps its target.
                    if (it != remap.end()) r.SetTargetId(it->second->id());
                });
            });
        }
    }
    if (!m_building) {
        std::vector<GameObject*> changed;
        for (GameObject* o : subtree)
            o->m_activeInHierarchy = false;
        RefreshHierarchy(copy, !parent || parent->m_activeInHierarchy, changed);
        if (copy.m_activeInHierarchy) Activate(copy);
    }
    return copy;
}

GameObject& Engine::Instantiate(const GameObject& source, Vector3 position, Quaternion rotation) {
    bool wasBuilding = m_building;
    // Holds back activation in the inner call, so that Awake and OnEnable already see the given
    // pose. The copy has no parent, so local and world pose are the same.
    m_building = true;
    GameObject& copy = Instantiate(source, nullptr);
    m_building = wasBuilding;
    copy.m_transform.SetLocalPosition(position);
    copy.m_transform.SetLocalRotation(rotation);
    // If the caller is itself building, the copy stays inactive until that build activates it.
    if (!m_building) {
        std::vector<GameObject*> changed;
        RefreshHierarchy(copy, true, changed);
        if (copy.m_activeInHierarchy) Activate(copy);
    }
    return copy;
}

// ---------------------------------------------------------------------------------------------
// Destroying

void Engine::Destroy(GameObject& object) {
    if (object.m_destroying) return;
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    for (GameObject* o : subtree) {
        o->m_destroying = true;
        m_scheduler.CancelObject(*o);
    }
    // Only the top object is queued, as DestroyNow covers its subtree. The marks set above stop
    // updates at once, while memory stays valid until the flush.
    m_destroyQueue.push_back(object.id());
}

void Engine::Destroy(Component& component) {
    if (component.m_destroying) return;
    component.m_destroying = true;
    m_scheduler.CancelComponent(component);
    m_destroyQueue.push_back(component.id());
}

// Clears slots instead of erasing them, so the indices of the other components and any loop in
// progress stay right.
void Engine::RemoveFromLists(Component& c) {
    for (int k = 0; k < kListCount; ++k) {
        if (c.m_listIndex[k] >= 0) {
            m_lists[k][static_cast<size_t>(c.m_listIndex[k])] = nullptr;
            c.m_listIndex[k] = -1;
            m_listsDirty = true;
        }
    }
}

void Engine::CompactLists() {
    for (int k = 0; k < kListCount; ++k) {
        auto& list = m_lists[k];
        // Closes the gaps and renumbers: [A, null, C] becomes [A, C], and C's index goes from 2 to
        // 1.
        std::erase(list, nullptr);
        for (size_t i = 0; i < list.size(); ++i)
            list[i]->m_listIndex[k] = static_cast<int>(i);
    }
    m_listsDirty = false;
}

void Engine::DestroyComponentNow(Component& c) {
    GameObject& o = *c.m_gameObject;
    if (c.m_enableCalled) {
        c.m_enableCalled = false;
        Guard(&c, "OnDisable", [&c] { c.OnDisable(); });
    }
    if (c.m_awoken) Guard(&c, "OnDestroy", [&c] { c.OnDestroy(); });
    // Repeated after the callbacks, which may have scheduled something new.
    m_scheduler.CancelComponent(c);
    RemoveFromLists(c);
    // Erasing the owning pointer frees the component, so `c` must not be used after this; the
    // object was fetched beforehand for that reason.
    std::erase_if(o.m_components, [&c](const auto& p) { return p.get() == &c; });
    ++o.m_componentsVersion;
}

// Works in three passes, every OnDisable, then every OnDestroy, then the unlinking, so callbacks
// can still reach the other objects of the subtree. Objects are only marked as removed; the caller
// erases them from m_objects.
void Engine::DestroyNow(GameObject& object) {
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    for (GameObject* o : subtree) {
        o->m_destroying = true;
        // An inactive object's components had their OnDisable when it was switched off.
        if (!o->m_activeInHierarchy) continue;
        for (size_t i = 0; i < o->m_components.size(); ++i) {
            Component& c = *o->m_components[i];
            if (c.m_enableCalled) {
                c.m_enableCalled = false;
                Guard(&c, "OnDisable", [&c] { c.OnDisable(); });
            }
        }
    }
    for (GameObject* o : subtree)
        for (size_t i = 0; i < o->m_components.size(); ++i) {
            Component& c = *o->m_components[i];
            if (c.m_awoken) Guard(&c, "OnDestroy", [&c] { c.OnDestroy(); });
        }
    for (GameObject* o : subtree) {
        m_scheduler.CancelObject(*o);
        for (auto& c : o->m_components)
            RemoveFromLists(*c);
        o->m_removed = true;
        o->m_activeInHierarchy = false;
    }
    if (GameObject* parent = object.m_transform.m_parent) std::erase(parent->m_transform.m_children, &object);
    object.m_transform.m_parent = nullptr;
    object.m_transform.PoseChanged();
}

void Engine::FlushDestroys() {
    bool removedAny = false;
    // An OnDestroy may queue further objects, so batches are taken until the queue stays empty.
    while (!m_destroyQueue.empty()) {
        std::vector<ObjectId> queue;
        queue.swap(m_destroyQueue);
        for (ObjectId id : queue) {
            Object* target = ObjectTable::Get().Resolve(id);
            if (!target) continue;
            if (auto* o = dynamic_cast<GameObject*>(target)) {
                // A queued child may have gone with its parent in the meantime, as during a scene
                // load; the mark keeps it from being torn down twice.
                if (!o->m_removed) {
                    DestroyNow(*o);
                    removedAny = true;
                }
            } else if (auto* c = dynamic_cast<Component*>(target)) {
                DestroyComponentNow(*c);
            }
        }
    }
    if (removedAny) std::erase_if(m_objects, [](const auto& o) { return o->m_removed; });
}

// ---------------------------------------------------------------------------------------------
// Scene loading

void Engine::LoadSceneNow(int buildIndex) {
    PerformSceneLoad(buildIndex);
}

void Engine::PerformSceneLoad(int buildIndex) {
    // Cleared first, so a refused index is not tried again each frame, and a load requested by a
    // callback below is kept for the next Tick.
    m_scenes.m_pending.reset();
    // An index with no scene is refused while the current scene still stands.
    if (!m_scenes.HasScene(buildIndex)) {
        m_log.Error("Scene " + std::to_string(buildIndex) +
                    " was not loaded: no scene with that build index; the current scene stays");
        if (m_trace.enabled())
            m_trace.Emit("sceneRefused",
                         {{"index", int64_t{buildIndex}}, {"reason", std::string("unknown index")}});
        return;
    }
    FlushDestroys();
    ForEachService(&EngineService::SceneUnloading);

    // Collected before any teardown, because OnDisable and OnDestroy may create objects and so
    // move the storage of m_objects.
    std::vector<GameObject*> roots;
    for (const auto& o : m_objects)
        if (!o->m_transform.m_parent && !o->m_persistent && !o->m_removed) roots.push_back(o.get());
    for (GameObject* r : roots)
        if (!r->m_removed) DestroyNow(*r);
    FlushDestroys();
    // Frees the roots destroyed directly above; FlushDestroys erases only when its own queue
    // removed an object.
    std::erase_if(m_objects, [](const auto& o) { return o->m_removed; });
    if (m_listsDirty) CompactLists();

    // Persistent objects keep the front of the list, so everything from this index on belongs to
    // the new scene.
    size_t firstNew = m_objects.size();
    std::string name;
    std::string path;
    std::string error;
    bool ok = true;
    m_building = true;
    // A scene built by code takes precedence over a build entry with the same index.
    if (auto it = m_scenes.m_codeScenes.find(buildIndex); it != m_scenes.m_codeScenes.end()) {
        name = it->second.name;
        it->second.build(*this);
    } else {
        auto entry = std::find_if(m_scenes.m_build.begin(), m_scenes.m_build.end(),
                                  [buildIndex](const BuildEntry& e) { return e.index == buildIndex; });
        if (entry == m_scenes.m_build.end() || !m_scenes.m_source) {
            ok = false;
            error = "no scene with build index " + std::to_string(buildIndex);
        } else {
            name = entry->name;
            path = entry->path;
            ok = m_scenes.m_source->Build(*this, *entry, error);
        }
    }
    m_building = false;
    if (!ok) m_log.Error("Scene " + std::to_string(buildIndex) + " was not loaded: " + error);
    // Set even when the build failed, since the previous scene is gone by now; the path is then
    // left empty.
    m_scenes.m_activeIndex = buildIndex;
    m_scenes.m_activeName = name;
    m_scenes.m_activePath = ok ? path : "";

    // Gathered before anything wakes, so that objects created by an Awake, which are active from
    // the start, are not handled again.
    std::vector<GameObject*> newRoots;
    for (size_t i = firstNew; i < m_objects.size(); ++i)
        if (!m_objects[i]->m_transform.m_parent) newRoots.push_back(m_objects[i].get());
    for (GameObject* r : newRoots) {
        std::vector<GameObject*> changed;
        RefreshHierarchy(*r, true, changed);
        if (r->m_activeInHierarchy) Activate(*r);
    }
    // Services hear of the scene after its Awake and OnEnable calls but before its Starts, which
    // wait for the next FlushStarts.
    ForEachService(&EngineService::SceneLoaded);
    if (m_trace.enabled()) m_trace.Emit("scene", {{"index", int64_t{buildIndex}}, {"name", name}});
}

} // namespace tk
