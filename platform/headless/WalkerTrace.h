#pragma once
// Samples every walker that means to walk into the trace once a second of game time, as kind
// "walker": its object's name and its position. A walker is an active object whose NavMeshAgent is
// enabled and has a destination it is still short of (beyond its stopping distance), with its AIWalker
// and CharacterMotion, where it has them, enabled: a figure that stands at its goal, is switched off or
// lies dead is not sampled. Turned on by --trace-walkers; a run can then show who walks in place.

#include <cstddef>
#include <vector>

#include "platform/core/EngineService.h"
#include "platform/core/Ref.h"

namespace tk {

class NavMeshAgent;

class WalkerTrace : public EngineService {
public:
    explicit WalkerTrace(Engine& engine) : m_engine(engine) {}
    /// Starts sampling (nothing is sampled until this is called).
    void Enable() { m_enabled = true; }
    void EndFrame() override;
    void SceneLoaded() override;

    static constexpr double kInterval = 1.0; ///< seconds of game time between samples

private:
    void FindAgents();

    Engine& m_engine;
    bool m_enabled = false;
    double m_sceneStart = 0;  // game time when the scene loaded
    long m_nextSample = 0;    // in intervals of game time since then
    size_t m_objectCount = 0; // the scene's object count when the agents were found
    std::vector<Ref<NavMeshAgent>> m_agents;
};

} // namespace tk
