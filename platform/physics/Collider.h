#pragma once
// Base of the colliders: one shape in the ground plane (x-z) on an object. It becomes part of the
// nearest enabled Rigidbody on its object or above it (a compound body); with none above it, it is
// static and follows its transform. A trigger (isTrigger) reports overlaps instead of colliding.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/physics/WatchedField.h"
#include "platform/values/Quaternion.h"
#include "platform/values/Vector3.h"

class b2Body;
class b2Fixture;

namespace tk {

class PhysicsWorld;
class Rigidbody;
class TriggerPairs;

/// A collider's shape in its object's own plane frame (x right, y meaning z forward), scaled.
struct PlaneShape {
    enum class Kind { Circle, Box, Capsule };
    Kind kind = Kind::Circle;
    Vector2 centre;      ///< world units from the object's origin, along its x and z
    Vector2 halfExtents; ///< Box: half width and length; Capsule: the core segment's half extents
    float radius = 0;    ///< Circle and Capsule
    bool operator==(const PlaneShape&) const = default;
};

class Collider : public Component {
public:
    ColliderField<bool> isTrigger = false; ///< reports OnTriggerEnter/Stay/Exit instead of colliding
    ColliderField<Vector3> center;         ///< offset of the shape in the object's own axes, before its scale
    /// Sliding friction against what it touches (0 slides freely), mixed with the other side's as
    /// the square root of their product; read when the collider's shape is made.
    float friction = 0.3f;

    Collider() = default;
    Collider(const Collider&) = default; ///< fields only; the copy joins the world on its own
    ~Collider() override;

    /// The body this collider is part of, or null when it is static or not in the world.
    [[nodiscard]] Rigidbody* attachedRigidbody() const { return m_rt.rigidbody; }
    /// True while the collider takes part in the simulation (enabled on an active object).
    [[nodiscard]] bool inWorld() const { return m_rt.serial != 0; }
    /// The shape in the object's plane frame for the object's `lossyScale`.
    [[nodiscard]] virtual PlaneShape Shape(Vector3 lossyScale) const = 0;

    /// Joins the world (the nearest enabled Rigidbody above, or a static body of its own).
    void OnEnable() override;
    /// Leaves the world; its contact pairs end without exit messages.
    void OnDisable() override;

protected:
    /// Which of the engine's colliders this is, so that the physics step can compare the fields its
    /// Shape() reads without making the shape; `Other` (a collider type of its own) makes the shape.
    enum class Kind : uint8_t { Other, Box, Sphere, Capsule };
    explicit Collider(Kind kind) : m_kind(kind) {}

private:
    friend class PhysicsWorld;
    friend class TriggerPairs;
    Kind m_kind = Kind::Other;
    // Simulation state, owned by the world. A copy starts without any.
    struct Runtime {
        Runtime() = default;
        Runtime(const Runtime&) {}
        Runtime& operator=(const Runtime&) = delete;
        PhysicsWorld* world = nullptr;
        b2Body* body = nullptr; ///< the Rigidbody's body, or the collider's own static body
        b2Fixture* fixture = nullptr;
        Rigidbody* rigidbody = nullptr;
        uint32_t serial = 0; ///< 0 while out of the world; orders contact pairs
        size_t index = 0;    ///< place in the world's list
        // Its place among the trigger pairs (TriggerPairs): on the list of colliders whose pairs are looked
        // at again; its box in one of the trees (`proxy`, -1 without a fixture), that box itself (min x,
        // min y, max x, max y), to be placed again at the next pass (`lookAgain`); its candidates; the
        // centre of its own box at the last pass it moved in; a mark for the pair search. `travel` adds
        // up how far its shape's points may have moved (a rebuilt shape counts as a long way), from its
        // body's pose at the last look (`lastPose`: x, y, cosine, sine) and `reach`, the farthest point
        // of its shape from the body's origin.
        bool moved = false;
        bool lookAgain = false;
        uint8_t tree = 0;
        int proxy = -1;
        float box[4] = {};
        std::vector<uint32_t> candidates;
        float lastCentre[2] = {};
        uint32_t lastMovedPass = 0;
        uint32_t mark = 0;
        double travel = 0;
        float lastPose[4] = {};
        float reach = 0;
        // What the fixture was built from, to rebuild it when a field or the pose under the body changes.
        PlaneShape shape;
        bool trigger = false;
        // The fields the shape was last compared for, bit for bit: `center` and the kind's own (the
        // box's size; the sphere's radius; the capsule's radius, height and axis).
        Vector3 center;
        std::array<uint32_t, 3> fields = {};
        Vector3 scale; ///< the transform's lossyScale the shape was made for
        Vector3 localPosition;
        Quaternion localRotation;
        uint64_t poseVersion = 0; ///< the transform's poseVersion() when its pose was last looked at
        // Last world pose given to a static body.
        Vector3 position;
        Quaternion rotation;
    };
    Runtime m_rt;
};

} // namespace tk
