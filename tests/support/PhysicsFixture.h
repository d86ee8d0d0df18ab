#pragma once
// Small physics scenes in code: bodies and colliders placed in one call, an engine stepped one
// physics step per frame, and a component that records the contact messages its object receives.

#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/TestEngine.h"

namespace tk::test {

/// Records "enter B", "stay B", "exit B", "collide B" for the messages of its object, B naming the
/// other collider's object; `steps` holds the physics step number of each entry.
class ContactLog : public Component {
public:
    std::vector<std::string> events;
    std::vector<Collision> collisions;
    std::vector<std::string> collisionBodies; ///< Collision::gameObject() names
    int* stepCounter = nullptr;
    std::vector<int> steps;

    void OnTriggerEnter(Collider& other) override { Note("enter ", other); }
    void OnTriggerStay(Collider& other) override { Note("stay ", other); }
    void OnTriggerExit(Collider& other) override { Note("exit ", other); }
    void OnCollisionEnter(const Collision& c) override {
        Note("collide ", *c.collider);
        collisions.push_back(c);
        collisionBodies.push_back(c.gameObject().name);
    }

    [[nodiscard]] int Count(const std::string& event) const {
        int n = 0;
        for (const std::string& e : events)
            n += e == event;
        return n;
    }
    [[nodiscard]] int CountPrefix(const std::string& prefix) const {
        int n = 0;
        for (const std::string& e : events)
            n += e.rfind(prefix, 0) == 0;
        return n;
    }
    /// The step of the first event equal to `event`, or -1.
    [[nodiscard]] int StepOf(const std::string& event) const {
        for (size_t i = 0; i < events.size(); ++i)
            if (events[i] == event) return steps[i];
        return -1;
    }

private:
    void Note(const char* what, Collider& other) {
        events.push_back(what + other.gameObject().name);
        steps.push_back(stepCounter ? *stepCounter : -1);
    }
};

/// A test engine whose every frame is exactly one physics step.
class PhysicsTest : public TestEngine {
public:
    static constexpr double kStep = 0.02;

    /// Runs `n` frames of one physics step each.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            ++step;
            engine.Tick(kStep);
        }
    }
    /// Runs frames until `seconds` of game time have passed.
    void StepSeconds(double seconds) { Steps(static_cast<int>(seconds / kStep + 0.5)); }

    GameObject& Object(const std::string& name, Vector3 position, GameObject* parent = nullptr) {
        GameObject& o = Make(name, parent);
        o.transform().SetPosition(position);
        return o;
    }
    Rigidbody& Body(GameObject& o, bool kinematic = false, float mass = 1) {
        auto& rb = o.AddComponent<Rigidbody>();
        rb.isKinematic = kinematic;
        rb.mass = mass;
        rb.angularDrag = 0;
        return rb;
    }
    BoxCollider& Box(GameObject& o, Vector3 size, bool trigger = false) {
        auto& c = o.AddComponent<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return c;
    }
    SphereCollider& Ball(GameObject& o, float radius, bool trigger = false) {
        auto& c = o.AddComponent<SphereCollider>();
        c.radius = radius;
        c.isTrigger = trigger;
        return c;
    }
    ContactLog& Log(GameObject& o) {
        auto& l = o.AddComponent<ContactLog>();
        l.stepCounter = &step;
        return l;
    }
    PhysicsWorld& world() { return engine.service<PhysicsWorld>(); }

    int step = 0;
};

} // namespace tk::test
