#pragma once
// The physics world service: a Box2D world in the ground plane (x-z), stepped once per fixed step
// (0.02 s, no gravity). Each step it takes changed transforms and fields into the bodies, steps,
// writes the moved bodies back to their transforms, then sends trigger enter / exit / stay and
// collision enter to every component of both colliders' objects.

#include <cstddef>
#include <memory>

#include "platform/core/EngineService.h"

class b2World;

namespace tk {

class Collider;
class Engine;
class Rigidbody;

/// Told around Box2D's own step inside each FixedStep, so that a benchmark can time the world's own
/// work apart from the library's. Not for game code.
class PhysicsStepProbe {
public:
    virtual void Box2dStepBegins() = 0;
    virtual void Box2dStepEnded() = 0;

protected:
    ~PhysicsStepProbe() = default;
};

class PhysicsWorld : public EngineService {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// One physics step of Time::fixedDeltaTime and its messages; the engine calls it.
    void FixedStep() override;

    /// Bodies and colliders taking part in the simulation now.
    [[nodiscard]] size_t bodyCount() const;
    [[nodiscard]] size_t colliderCount() const;
    /// Trigger pairs found touching at the last step.
    [[nodiscard]] size_t triggerPairCount() const;

    /// The Box2D world (platform code only: joints).
    [[nodiscard]] b2World& box2dWorld();
    /// Sets (or, with null, clears) the probe told around each b2World::Step.
    void SetStepProbe(PhysicsStepProbe* probe);

    // Used by Rigidbody and Collider as they are enabled, disabled and destroyed.
    void AddBody(Rigidbody& body);
    void DisableBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    /// Gives the body its `mass` again after its shapes or type changed.
    void ApplyMass(Rigidbody& body);
    /// Pushes the transform's pose into the body now (Rigidbody::SetPosition / SetRotation).
    void SyncPose(Rigidbody& body);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace tk
