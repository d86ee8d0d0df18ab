/*
 * Finds the agent on the walker's own object at start, and drops that agent's path when the walker
 * is disabled.
 */
#include "platform/nav/AIWalker.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/nav/NavMeshAgent.h"

namespace tk {

void AIWalker::Start() {
    m_agent = GetComponent<NavMeshAgent>();
    if (!m_agent)
        log().Error("AIWalker on '" + gameObject().name + "' needs a NavMeshAgent on the same object");
}

void AIWalker::OnDisable() {
    // The link may be empty, as when Start found no agent.
    if (NavMeshAgent* agent = m_agent.get()) agent->ResetPath();
}

TK_COMPONENT(AIWalker) {
    r.field("target", &AIWalker::target);
}

} // namespace tk
