/*
 * Gives components short access to engine services by forwarding each call to the engine that owns
 * them. Nothing is cached here, so every call goes through engine() and needs it to be available.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"

namespace tk {

void Component::SetEnabled(bool enabled) {
    engine().SetEnabled(*this, enabled);
}

// The view points into the type's name rather than a copy; without a type it falls back to a
// literal.
std::string_view Component::TypeName() const {
    return m_type ? std::string_view(m_type->name) : "Component";
}

Time& Component::time() const {
    return engine().time();
}
Log& Component::log() const {
    return engine().log();
}
Random& Component::random() const {
    return engine().random();
}
Input& Component::input() const {
    return engine().input();
}
KeyValueStore& Component::store() const {
    return engine().store();
}
SceneManager& Component::scenes() const {
    return engine().scenes();
}

// The sequence is moved on, and passing *this records which component it belongs to, which
// StopAllSequences uses to cancel by component.
void Component::StartSequence(Sequence sequence) {
    engine().StartSequence(*this, std::move(sequence));
}
void Component::StopAllSequences() {
    engine().scheduler().CancelComponent(*this);
}
void Component::InvokeAfter(float seconds, std::function<void()> call) {
    engine().scheduler().Invoke(*this, seconds, std::move(call));
}

GameObject* Component::Find(std::string_view objectName) const {
    return engine().Find(objectName);
}
GameObject* Component::FindWithTag(std::string_view tagName) const {
    return engine().FindWithTag(tagName);
}
void Component::Destroy(GameObject& object) const {
    engine().Destroy(object);
}
void Component::Destroy(Component& component) const {
    engine().Destroy(component);
}
void Component::DontDestroyOnLoad(GameObject& object) const {
    engine().DontDestroyOnLoad(object);
}

} // namespace tk
