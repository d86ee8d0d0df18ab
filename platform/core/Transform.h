#pragma once
// Position, rotation and scale of a game object, relative to its parent, and the parent/child links.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/values/Quaternion.h"
#include "platform/values/Vector3.h"

namespace tk {

class GameObject;
class Transform;

/// Told when a transform's world pose may have changed: a write of its local fields or of an
/// ancestor's whose pose it had read since, or a new parent (the same moments its poseVersion() moves
/// on). A transform has at most one; the physics world watches the transforms of its bodies and
/// colliders, so that a step looks only at what was written.
class TransformWatcher {
public:
    /// Called inside the write; must not write transforms.
    virtual void PoseMayHaveChanged(Transform& t) = 0;

protected:
    ~TransformWatcher() = default;
};

class Transform {
public:
    /// Each GameObject makes its own; not copied.
    explicit Transform(GameObject& owner) : m_owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    /// Position in world units, in the parent's space.
    [[nodiscard]] Vector3 localPosition() const { return m_localPosition; }
    void SetLocalPosition(Vector3 local);
    /// Rotation relative to the parent.
    [[nodiscard]] Quaternion localRotation() const { return m_localRotation; }
    void SetLocalRotation(Quaternion local);
    /// Scale relative to the parent.
    [[nodiscard]] Vector3 localScale() const { return m_localScale; }
    void SetLocalScale(Vector3 local);

    /// Moves on whenever the world pose may have changed since it was read together with the pose
    /// (position(), rotation(), lossyScale(), GetWorldPose()): a write of this transform's local fields
    /// or of an ancestor's (with different bits), or a new parent. Reading changes nothing. Kept beside
    /// a pose read at the same time, it tells whether that pose must be looked at again.
    [[nodiscard]] uint64_t poseVersion() const { return m_poseVersion; }
    /// Sets (or, with null, clears) the one watcher told whenever poseVersion() moves on.
    void SetWatcher(TransformWatcher* watcher) { m_watcher = watcher; }
    [[nodiscard]] TransformWatcher* watcher() const { return m_watcher; }

    /// The object this transform belongs to.
    [[nodiscard]] GameObject& gameObject() const { return *m_owner; }
    /// The parent object, or nullptr for a root.
    [[nodiscard]] GameObject* parent() const { return m_parent; }
    /// The direct children, in the order they were parented.
    [[nodiscard]] const std::vector<GameObject*>& children() const { return m_children; }
    /// The topmost ancestor (the object itself when it is a root).
    [[nodiscard]] GameObject* root() const;

    /// World position in world units.
    [[nodiscard]] Vector3 position() const;
    /// Moves the object so that its world position is `world` (world units); the parent stays.
    void SetPosition(Vector3 world);
    /// Moves the object to `world` as a move rather than a jump: a watcher that simulates the object
    /// (the physics world) may carry it there over its next step, so that it pushes and is pushed on
    /// the way. SetPosition is a jump, taken at once.
    void MoveTo(Vector3 world);
    /// World rotation: the parents' rotations times the local one.
    [[nodiscard]] Quaternion rotation() const;
    /// Turns the object so that its world rotation is `world`.
    void SetRotation(Quaternion world);
    /// Turns the object to `world` as a turn rather than a jump (as MoveTo).
    void TurnTo(Quaternion world);
    /// True inside MoveTo and TurnTo, for the watcher told of their write.
    [[nodiscard]] bool moving() const { return m_moving; }
    /// World rotation as Euler angles in degrees (z, then x, then y).
    [[nodiscard]] Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    /// Sets the world rotation from Euler angles in degrees (z, then x, then y).
    void SetEulerAngles(Vector3 deg) { SetRotation(Quaternion::Euler(deg)); }
    /// The object's forward axis (+z) in world space, of length 1.
    [[nodiscard]] Vector3 forward() const { return rotation() * Vector3::forward(); }
    /// The object's right axis (+x) in world space, of length 1.
    [[nodiscard]] Vector3 right() const { return rotation() * Vector3::right(); }
    /// The object's up axis (+y) in world space, of length 1.
    [[nodiscard]] Vector3 up() const { return rotation() * Vector3::up(); }

    /// Turns by Euler angles (degrees) about the object's own axes.
    void Rotate(Vector3 eulerDeg) {
        SetLocalRotation((m_localRotation * Quaternion::Euler(eulerDeg)).normalized());
    }
    /// Moves along the object's own axes, in world units.
    void Translate(Vector3 local) { SetPosition(position() + rotation() * local); }
    /// Turns the object so that its forward axis points at `target` (world position).
    void LookAt(Vector3 target) { SetRotation(Quaternion::LookRotation(target - position())); }

    /// World position, rotation and lossyScale at once (one look up the parent chain instead of three).
    void GetWorldPose(Vector3& worldPosition, Quaternion& worldRotation, Vector3& worldScale) const;

    /// The product of the scales up the parent chain.
    [[nodiscard]] Vector3 lossyScale() const;
    /// A point of the object's local space in world space (scale, rotation and position of the whole chain).
    [[nodiscard]] Vector3 TransformPoint(Vector3 local) const;
    /// A world point in the object's local space: the inverse of TransformPoint.
    [[nodiscard]] Vector3 InverseTransformPoint(Vector3 world) const;

    /// The direct child with this name, or a path of names "a/b"; inactive children count.
    [[nodiscard]] GameObject* Find(std::string_view path) const;
    /// True when `other` is this object or one of its ancestors.
    [[nodiscard]] bool isChildOf(const GameObject& other) const;

private:
    friend class Engine;

    // The world pose of a child, kept from the last time it was asked for and made again only after
    // a write of its own local fields or of an ancestor's, or a new parent. A write marks the kept
    // poses of the object and of its descendants stale; it stops at a descendant whose pose is stale
    // already, since every pose below a stale one is stale too (asking for a pose asks its parent's
    // first).
    struct WorldPose {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale; ///< lossyScale
    };
    const WorldPose& Pose() const;
    /// The local fields or the parent changed: marks the kept poses stale and moves the version on.
    void PoseChanged();

    Vector3 m_localPosition;
    Quaternion m_localRotation = Quaternion::identity();
    Vector3 m_localScale = Vector3::one();
    GameObject* m_owner;
    GameObject* m_parent = nullptr;
    std::vector<GameObject*> m_children;
    uint64_t m_poseVersion = 0;
    TransformWatcher* m_watcher = nullptr;
    bool m_moving = false;
    mutable bool m_poseKept = false;
    mutable WorldPose m_pose;
};

} // namespace tk
