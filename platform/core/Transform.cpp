#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"

namespace tk {

GameObject* Transform::root() const {
    GameObject* g = m_owner;
    while (g->transform().m_parent)
        g = g->transform().m_parent;
    return g;
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale;
    for (const GameObject* g = m_parent; g; g = g->transform().m_parent)
        s = Vector3::Scale(s, g->transform().localScale);
    return s;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    return rotation() * Vector3::Scale(lossyScale(), local) + position();
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 d = rotation().inverse() * (world - position());
    Vector3 s = lossyScale();
    return {s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0, s.z != 0 ? d.z / s.z : 0};
}

Vector3 Transform::position() const {
    if (!m_parent) return localPosition;
    const Transform& p = m_parent->transform();
    return p.rotation() * Vector3::Scale(p.lossyScale(), localPosition) + p.position();
}

void Transform::SetPosition(Vector3 world) {
    localPosition = m_parent ? m_parent->transform().InverseTransformPoint(world) : world;
}

Quaternion Transform::rotation() const {
    if (!m_parent) return localRotation;
    return m_parent->transform().rotation() * localRotation;
}

void Transform::SetRotation(Quaternion world) {
    localRotation =
        m_parent ? (m_parent->transform().rotation().inverse() * world).normalized() : world.normalized();
}

GameObject* Transform::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (GameObject* c : m_children) {
        if (c->name == head) {
            if (slash == std::string_view::npos) return c;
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
