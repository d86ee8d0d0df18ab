#pragma once
// Position, rotation and scale of a game object, relative to its parent, and the parent/child links.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace tk {

class GameObject;

class Transform {
public:
    /// Each GameObject makes its own; not copied.
    explicit Transform(GameObject& owner) : m_owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Vector3 localPosition;                             ///< world units, in the parent's space
    Quaternion localRotation = Quaternion::identity(); ///< relative to the parent
    Vector3 localScale = Vector3::one();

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
    /// World rotation: the parents' rotations times the local one.
    [[nodiscard]] Quaternion rotation() const;
    /// Turns the object so that its world rotation is `world`.
    void SetRotation(Quaternion world);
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
        localRotation = (localRotation * Quaternion::Euler(eulerDeg)).normalized();
    }
    /// Moves along the object's own axes, in world units.
    void Translate(Vector3 local) { SetPosition(position() + rotation() * local); }
    /// Turns the object so that its forward axis points at `target` (world position).
    void LookAt(Vector3 target) { SetRotation(Quaternion::LookRotation(target - position())); }

    /// World position, rotation and lossyScale at once (one look up the parent chain instead of three).
    void GetWorldPose(Vector3& worldPosition, Quaternion& worldRotation, Vector3& worldScale) const;

    /// While one is open the caller promises that no transform is written (no field, no parent): every
    /// kept world pose is then checked against its inputs once, not once for each descendant asked.
    /// Passes may nest; the outermost one's end lets the next pass check everything again.
    class ReadOnlyPass {
    public:
        ReadOnlyPass();
        ~ReadOnlyPass();
        ReadOnlyPass(const ReadOnlyPass&) = delete;
        ReadOnlyPass& operator=(const ReadOnlyPass&) = delete;
    };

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

    // The world pose, kept from the last time it was asked for together with what it was made from:
    // the object's own local fields and its parent's pose generation. Asking compares those (the local
    // fields bit for bit, so direct writes to them are seen) and makes the pose again only when one
    // differs; a new pose gets a new generation, which tells the children below to make theirs again.
    struct LocalFields {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    struct WorldPose {
        const GameObject* parent = nullptr;
        uint64_t parentGeneration = 0;
        uint64_t generation = 0;    ///< 0: nothing kept yet
        uint64_t checkedInPass = 0; ///< the read-only pass that last checked it, 0 for none
        LocalFields local;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale; ///< lossyScale
    };
    const WorldPose& Pose() const;

    GameObject* m_owner;
    GameObject* m_parent = nullptr;
    std::vector<GameObject*> m_children;
    mutable WorldPose m_pose;
};

} // namespace tk
