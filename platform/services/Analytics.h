#pragma once
// The engine's analytics service: custom events that are a name alone, with no parameters. Events
// are kept in memory (tests) and traced as `analytics` (name). Nothing comes back to the game.

#include <string>
#include <vector>

#include "platform/core/EngineService.h"

namespace tk {

class Engine;

class Analytics : public EngineService {
public:
    explicit Analytics(Engine& engine) : m_engine(engine) {}

    /// Sends a custom event with the name alone.
    void CustomEvent(const std::string& name);
    /// Every event sent in this run, oldest first.
    [[nodiscard]] const std::vector<std::string>& sent() const { return m_sent; }

private:
    Engine& m_engine;
    std::vector<std::string> m_sent;
};

} // namespace tk
