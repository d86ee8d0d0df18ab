#pragma once
// A body simulated in the ground plane (x-z): its object's x, z and heading follow the simulation,
// its height (y) and tilt stay as the transform has them. Colliders on the object and on its
// children make up its shape. A kinematic body is moved only by setting its transform.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/physics/WatchedField.h"
#include "platform/values/Quaternion.h"
#include "platform/values/Vector3.h"

class b2Body;

namespace tk {

class PhysicsWorld;

/// How AddForce and AddTorque apply their value.
enum class ForceMode {
    Force,          ///< mass units * world units / s², over the next step
    Acceleration,   ///< world units / s², over the next step, whatever the mass
    Impulse,        ///< mass units * world units / s, at once
    VelocityChange, ///< world units / s, at once, whatever the mass
};

class Rigidbody : public Component {
public:
    /// The lightest body a scene may give, in mass units: lighter ones (a denormal above 0) turn the
    /// simulation's divisions into infinities.
    static constexpr float kMinMass = 0.1f;

    BodyField<float> mass = 1;            ///< of the whole body, spread over its solid colliders
    BodyField<float> drag = 0;            ///< linear damping, 1/s
    BodyField<float> angularDrag = 0.05f; ///< angular damping, 1/s
    BodyField<bool> isKinematic =
        false; ///< physics does not move it; it stands still unless its transform is set
    BodyField<bool> freezeRotation = false; ///< contacts do not turn it

    Rigidbody() = default;
    Rigidbody(const Rigidbody&) = default; ///< fields only; the copy gets its own body
    ~Rigidbody() override;

    /// Velocity in world units per second. x and z are simulated; y is kept as last set (0 unless
    /// set) and moves nothing. A kinematic body reads zero.
    [[nodiscard]] Vector3 velocity() const;
    /// Sets the velocity; ignored while kinematic (it would not move it). Non-finite values are
    /// refused with a logged error.
    void SetVelocity(Vector3 v);
    /// Turning rate about world y in radians per second (in .y; x and z are 0); positive turns
    /// forward toward right.
    [[nodiscard]] Vector3 angularVelocity() const;
    /// Sets the turning rate about world y from `w.y` (radians per second); ignored while kinematic.
    void SetAngularVelocity(Vector3 w);

    /// Pushes the body (x and z of `force`); does nothing while kinematic or out of the world.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    /// Pushes the body at a world point, which also turns it.
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    /// Turns the body about world y (mass units * world units² / s², or per ForceMode).
    void AddTorque(float torqueY, ForceMode mode = ForceMode::Force);

    /// World position of the object (the body's origin).
    [[nodiscard]] Vector3 position() const;
    /// Moves the object and the body at once (a teleport: no sweep through what lies between).
    void SetPosition(Vector3 world);
    [[nodiscard]] Quaternion rotation() const;
    /// Turns the object and the body at once; only the heading is simulated.
    void SetRotation(Quaternion world);

    /// Velocity of the body at a world point (x, z; y 0), including its turning.
    [[nodiscard]] Vector3 pointVelocity(Vector3 worldPoint) const;
    /// The centre of mass in world space (y is the object's height).
    [[nodiscard]] Vector3 worldCenterOfMass() const;
    /// Moment of inertia about the centre of mass, mass units * world units²; 0 out of the world.
    [[nodiscard]] float inertia() const;
    /// True while Box2D lets the body rest (it wakes when pushed or given a velocity).
    [[nodiscard]] bool isSleeping() const;
    void WakeUp();

    /// Creates (or re-enables) the body at the transform's pose and takes in the colliders below.
    void OnEnable() override;
    /// Takes the body out of the simulation; colliders that stay active join the next body up or
    /// become static.
    void OnDisable() override;

    /// The Box2D body while the component is in the world (platform code only: joints).
    [[nodiscard]] b2Body* box2dBody() const { return m_rt.body; }

private:
    friend class PhysicsWorld;
    struct Runtime {
        Runtime() = default;
        Runtime(const Runtime&) {}
        Runtime& operator=(const Runtime&) = delete;
        PhysicsWorld* world = nullptr;
        b2Body* body = nullptr;
        bool active = false; ///< the body simulates (component enabled on an active object)
        size_t index = 0;
        Vector3 pendingVelocity; ///< set before the body existed
        float velocityY = 0;
        // What was last given to the body, to pick up changes of the fields and of the transform.
        bool kinematic = false;
        bool fixedRotation = false;
        float mass = 0;
        Vector3 position;
        Quaternion rotation;
        uint64_t poseVersion = 0; ///< the transform's poseVersion() when position and rotation were taken
        bool carry = false; ///< the transform's writes since the last step were all moves (MoveTo, TurnTo)
        // The plane heading of the rotation `yawOf`, kept: walkers' rotations rarely change.
        Quaternion yawOf;
        float yaw = 0;
        bool yawKept = false;
        // The body's plane pose (x, y, sine, cosine) when its trigger pairs were last looked at.
        float pairPose[4] = {};
        // The body's plane pose when it and the transform last agreed (a pose given to the body, or the
        // body's written back): a step that leaves it there has nothing to write back.
        float agreedPose[4] = {};
    };
    Runtime m_rt;
};

} // namespace tk
