/*
 * Appends each event to the list in memory, then emits the same three values to the trace when
 * tracing is enabled.
 */
#include "platform/services/ParamAnalytics.h"

#include "platform/core/Engine.h"

namespace tk {

void ParamAnalytics::LogEvent(const std::string& event, const std::string& param, const std::string& value) {
    m_sent.push_back({event, param, value});
    if (m_engine.trace().enabled())
        m_engine.trace().Emit("analytics2", {{"event", event}, {"param", param}, {"value", value}});
}

} // namespace tk
