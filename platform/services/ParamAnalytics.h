#pragma once
// The second analytics service: an event name with one string parameter. It is set up by the ads
// kit's side at start-up, so no game code initialises it. Events are kept in memory (tests) and
// traced as `analytics2` (event, param, value).

#include <string>
#include <vector>

#include "platform/core/EngineService.h"

namespace tk {

class Engine;

class ParamAnalytics : public EngineService {
public:
    struct Event {
        std::string event, param, value;
        bool operator==(const Event&) const = default;
    };

    explicit ParamAnalytics(Engine& engine) : m_engine(engine) {}

    /// Logs `event` with the parameter `param` = `value`.
    void LogEvent(const std::string& event, const std::string& param, const std::string& value);
    [[nodiscard]] const std::vector<Event>& sent() const { return m_sent; }

private:
    Engine& m_engine;
    std::vector<Event> m_sent;
};

} // namespace tk
