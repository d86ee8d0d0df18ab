/*
 * Keeps each object's local position, rotation and scale and works out its world pose from the
 * parent chain only when asked. Local writes that differ in bits go through PoseChanged, which
 * moves the version on, tells the watcher and marks kept poses stale. Reads of a parented object
 * go through Pose, which rebuilds from the parent's kept pose, while a root answers from its local
 * fields. The world setters turn their argument into the parent's space and then use the local
 * setters.
 */
#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"
#include "platform/values/SameBits.h"

namespace tk {

void Transform::SetLocalPosition(Vector3 local) {
    if (SameBits(local, m_localPosition)) return;
    m_localPosition = local;
    PoseChanged();
}

void Transform::SetLocalRotation(Quaternion local) {
    if (SameBits(local, m_localRotation)) return;
    m_localRotation = local;
    PoseChanged();
}

void Transform::SetLocalScale(Vector3 local) {
    if (SameBits(local, m_localScale)) return;
    m_localScale = local;
    PoseChanged();
}

void Transform::PoseChanged() {
    ++m_poseVersion;
    if (m_watcher) m_watcher->PoseMayHaveChanged(*this);
    // The version and the watcher come before this return, so repeated writes to one object are
    // each told even while its pose is stale. Descendants already stale are not told again until
    // someone reads them.
    if (!m_poseKept) return; // nothing below is kept either
    m_poseKept = false;
    for (GameObject* child : m_children)
        child->transform().PoseChanged();
}

GameObject* Transform::root() const {
    GameObject* g = m_owner;
    while (g->transform().m_parent)
        g = g->transform().m_parent;
    return g;
}

Vector3 Transform::lossyScale() const {
    return m_parent ? Pose().scale : m_localScale;
}

// Both read the pose once instead of three times (position, rotation and scale each asking).
Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p, s;
    Quaternion q;
    GetWorldPose(p, q, s);
    return q * Vector3::Scale(s, local) + p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 p, s;
    Quaternion q;
    GetWorldPose(p, q, s);
    Vector3 d = q.inverse() * (world - p);
    // An axis whose world scale is zero gives 0 instead of a division by zero: d = (4, 3, 5) with
    // s = (2, 0, 1) becomes (2, 0, 5).
    return {s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0, s.z != 0 ? d.z / s.z : 0};
}

const Transform::WorldPose& Transform::Pose() const {
    if (m_poseKept) return m_pose;
    WorldPose& kept = m_pose;
    if (!m_parent) {
        kept.position = m_localPosition;
        kept.rotation = m_localRotation;
        kept.scale = m_localScale;
    } else {
        // Asking the parent first leaves every ancestor's pose kept, roots included. PoseChanged
        // relies on this when it stops at a stale object.
        const WorldPose& above = m_parent->transform().Pose();
        kept.position = above.rotation * Vector3::Scale(above.scale, m_localPosition) + above.position;
        kept.rotation = above.rotation * m_localRotation;
        // Multiplied in the same order as ever, from this object up, for the same bits.
        Vector3 scale = m_localScale;
        for (const GameObject* g = m_parent; g; g = g->transform().m_parent)
            scale = Vector3::Scale(scale, g->transform().m_localScale);
        kept.scale = scale;
    }
    m_poseKept = true;
    return kept;
}

void Transform::GetWorldPose(Vector3& worldPosition, Quaternion& worldRotation, Vector3& worldScale) const {
    if (!m_parent) {
        worldPosition = m_localPosition;
        worldRotation = m_localRotation;
        worldScale = m_localScale;
        return;
    }
    const WorldPose& pose = Pose();
    worldPosition = pose.position;
    worldRotation = pose.rotation;
    worldScale = pose.scale;
}

Vector3 Transform::position() const {
    if (!m_parent) return m_localPosition;
    return Pose().position;
}

void Transform::SetPosition(Vector3 world) {
    SetLocalPosition(m_parent ? m_parent->transform().InverseTransformPoint(world) : world);
}

void Transform::MoveTo(Vector3 world) {
    // Raised before the write because the watcher is called inside it and can ask moving(). An
    // unchanged position tells the watcher nothing.
    m_moving = true;
    SetPosition(world);
    m_moving = false;
}

void Transform::TurnTo(Quaternion world) {
    m_moving = true;
    SetRotation(world);
    m_moving = false;
}

Quaternion Transform::rotation() const {
    if (!m_parent) return m_localRotation;
    return Pose().rotation;
}

void Transform::SetRotation(Quaternion world) {
    SetLocalRotation(m_parent ? (m_parent->transform().rotation().inverse() * world).normalized()
                              : world.normalized());
}

GameObject* Transform::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (GameObject* c : m_children) {
        if (c->name == head) {
            if (slash == std::string_view::npos) return c;
            // A failed deeper search goes on to the next child of the same name: with two children
            // "a", "a/b" is found even when only the second has a "b".
            if (GameObject* deeper = c->transform().Find(path.substr(slash + 1))) return deeper;
        }
    }
    return nullptr;
}

bool Transform::isChildOf(const GameObject& other) const {
    for (const GameObject* g = m_owner; g; g = g->transform().m_parent)
        if (g == &other) return true;
    return false;
}

} // namespace tk
