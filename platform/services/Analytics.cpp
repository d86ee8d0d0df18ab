/*
 * Records each event name in memory, then traces it when tracing is on.
 */
#include "platform/services/Analytics.h"

#include "platform/core/Engine.h"

namespace tk {

void Analytics::CustomEvent(const std::string& name) {
    m_sent.push_back(name);
    if (m_engine.trace().enabled()) m_engine.trace().Emit("analytics", {{"name", name}});
}

} // namespace tk
