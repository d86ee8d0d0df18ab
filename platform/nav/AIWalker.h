#pragma once
// The AI walker of the humanoid kit: keeps the NavMeshAgent on its object walking to `target`. Every
// frame, while it and the agent are enabled, the target's position becomes the agent's destination
// (the agent reads it at the start of its own update, so the order of the components on the object
// does not matter). Disabling the walker drops the agent's path, so the character stops; enabling it
// walks on to the target. With no target the agent keeps whatever destination it has.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace tk {

class NavMeshAgent;

class AIWalker : public Component {
public:
    AIWalker() = default;
    /// A copy (Instantiate) takes the target, not the link to this object's agent.
    AIWalker(const AIWalker& other) : Component(other), target(other.target) {}

    Ref<GameObject> target; ///< the object walked to; may be none

    /// Makes `newTarget` the object walked to, from this frame's update on.
    void SetTarget(Ref<GameObject> newTarget) { target = newTarget; }

    void Start() override;
    void OnDisable() override;

private:
    Ref<NavMeshAgent> m_agent;
};

} // namespace tk
