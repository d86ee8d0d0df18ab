/*
 * Stamps each event once and passes it to the sinks in the order they were added.
 */
#include "platform/core/Trace.h"

namespace tk {

void Trace::Emit(std::string kind, std::vector<std::pair<std::string, TraceValue>> fields) {
    if (m_sinks.empty()) return;
    TraceEvent e;
    e.kind = std::move(kind);
    e.fields = std::move(fields);
    if (stamp) stamp(e);
    for (auto& [handle, sink] : m_sinks)
        sink(e);
}

int Trace::AddSink(Sink sink) {
    m_sinks.emplace_back(m_nextHandle, std::move(sink));
    // Handles count up and are not reused, so a stale one removes nothing.
    return m_nextHandle++;
}

void Trace::RemoveSink(int handle) {
    std::erase_if(m_sinks, [handle](const auto& s) { return s.first == handle; });
}

} // namespace tk
