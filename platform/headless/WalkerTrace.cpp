/*
 * Keeps a list of the scene's agents and, at each game-time interval, emits a position for those
 * that pass MeansToWalk. SceneLoaded restarts the clock and empties the list; EndFrame refills it
 * through FindAgents when the object count differs from the one remembered, so that the search
 * over all objects is not repeated at each sample.
 */
#include "platform/headless/WalkerTrace.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/nav/AIWalker.h"
#include "platform/nav/CharacterMotion.h"
#include "platform/nav/NavMeshAgent.h"

namespace tk {

namespace {
// Nearer its goal than this beyond its stopping distance, a walker has arrived.
constexpr float kArrived = 0.05f;

bool MeansToWalk(const NavMeshAgent& agent) {
    const GameObject& o = agent.gameObject();
    if (!o.activeInHierarchy() || o.isDestroying() || !agent.enabled() || agent.isStopped) return false;
    if (!agent.hasPath() || !(agent.speed > 0)) return false;
    if (const AIWalker* walker = o.GetComponent<AIWalker>().get(); walker && !walker->enabled()) return false;
    if (const CharacterMotion* motion = o.GetComponent<CharacterMotion>().get(); motion && !motion->enabled())
        return false;
    // With a stopping distance of 0.5, an agent 0.54 from its goal has arrived and one at 0.6
    // still walks.
    return agent.remainingDistance() > agent.stoppingDistance + kArrived;
}
} // namespace

void WalkerTrace::SceneLoaded() {
    m_agents.clear();
    // No real count equals this, so the first sample of a scene looks for its agents.
    m_objectCount = static_cast<size_t>(-1);
    m_nextSample = 0;
    m_sceneStart = m_engine.time().time();
}

void WalkerTrace::FindAgents() {
    m_agents.clear();
    m_objectCount = m_engine.objects().size();
    for (const auto& o : m_engine.objects())
        if (!o->isDestroying())
            if (Ref<NavMeshAgent> agent = o->GetComponent<NavMeshAgent>()) m_agents.push_back(agent);
}

void WalkerTrace::EndFrame() {
    if (!m_enabled || !m_engine.trace().enabled()) return;
    double now = m_engine.time().time() - m_sceneStart;
    if (now + 1e-9 < static_cast<double>(m_nextSample) * kInterval) return;
    // Missed intervals are skipped: at 2.3 s the next sample is due at 3 s.
    m_nextSample = static_cast<long>(std::floor(now / kInterval + 1e-9)) + 1;
    // Pooled walkers are made when the level starts: look again when objects come or go.
    if (m_engine.objects().size() != m_objectCount) FindAgents();
    for (const Ref<NavMeshAgent>& ref : m_agents) {
        const NavMeshAgent* agent = ref.get();
        if (!agent || !MeansToWalk(*agent)) continue;
        Vector3 p = agent->transform().position();
        m_engine.trace().Emit(
            "walker", {{"name", agent->gameObject().name}, {"position", std::vector<double>{p.x, p.y, p.z}}});
    }
}

} // namespace tk
