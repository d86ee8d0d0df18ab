#pragma once
// Collects an engine's trace events in memory for a test, with helpers to pick kinds and fields.

#include <string>
#include <variant>
#include <vector>

#include "platform/core/Trace.h"

namespace tk::test {

class TraceCapture {
public:
    explicit TraceCapture(Trace& trace) : m_trace(trace) {
        m_handle = trace.AddSink([this](const TraceEvent& e) { events.push_back(e); });
    }
    ~TraceCapture() { m_trace.RemoveSink(m_handle); }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    /// The events of one kind, in order.
    [[nodiscard]] std::vector<TraceEvent> OfKind(const std::string& kind) const {
        std::vector<TraceEvent> out;
        for (const TraceEvent& e : events)
            if (e.kind == kind) out.push_back(e);
        return out;
    }

    std::vector<TraceEvent> events;

private:
    Trace& m_trace;
    int m_handle = 0;
};

/// A string field of an event, or "<missing>".
inline std::string Field(const TraceEvent& e, const std::string& name) {
    for (const auto& [key, value] : e.fields)
        if (key == name) {
            if (const auto* s = std::get_if<std::string>(&value)) return *s;
            if (const auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
            if (const auto* i = std::get_if<int64_t>(&value)) return std::to_string(*i);
            return "<not a string>";
        }
    return "<missing>";
}

} // namespace tk::test
