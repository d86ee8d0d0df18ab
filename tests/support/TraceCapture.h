#pragma once
// Collects an engine's trace events in memory for a test, with helpers to pick them by kind and read
// their fields.

#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Trace.h"

namespace tk::test {

class TraceCapture {
public:
    explicit TraceCapture(Trace& trace) : m_trace(trace) {
        m_handle = trace.AddSink([this](const TraceEvent& e) { events.push_back(e); });
    }
    explicit TraceCapture(Engine& engine) : TraceCapture(engine.trace()) {}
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
    [[nodiscard]] std::vector<TraceEvent> Of(const std::string& kind) const { return OfKind(kind); }
    void Clear() { events.clear(); }

    std::vector<TraceEvent> events;

private:
    Trace& m_trace;
    int m_handle = 0;
};

/// A field of an event as text (strings as they are, bools and integers written out), or "<missing>".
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

/// The field `name` of `e` as a string ("" when absent or not a string).
inline std::string FieldStr(const TraceEvent& e, const std::string& name) {
    for (const auto& [key, value] : e.fields)
        if (key == name)
            if (auto* s = std::get_if<std::string>(&value)) return *s;
    return {};
}

/// The field `name` of `e` as a bool (false when absent).
inline bool FieldBool(const TraceEvent& e, const std::string& name) {
    for (const auto& [key, value] : e.fields)
        if (key == name)
            if (auto* b = std::get_if<bool>(&value)) return *b;
    return false;
}

/// The field `name` of `e` as a number (integers too), or NaN when absent or not a number.
inline double FieldNumber(const TraceEvent& e, const std::string& name) {
    for (const auto& [key, value] : e.fields)
        if (key == name) {
            if (auto* d = std::get_if<double>(&value)) return *d;
            if (auto* i = std::get_if<int64_t>(&value)) return static_cast<double>(*i);
        }
    return std::numeric_limits<double>::quiet_NaN();
}

/// The field `name` of `e` as a number list (empty when absent).
inline std::vector<double> FieldList(const TraceEvent& e, const std::string& name) {
    for (const auto& [key, value] : e.fields)
        if (key == name)
            if (auto* v = std::get_if<std::vector<double>>(&value)) return *v;
    return {};
}

/// "kind:first-string-field" of every event of the given kinds, for order checks across kinds.
inline std::vector<std::string> Summaries(const std::vector<TraceEvent>& events,
                                          const std::vector<std::string>& kinds) {
    std::vector<std::string> out;
    for (const TraceEvent& e : events) {
        bool wanted = false;
        for (const std::string& k : kinds)
            wanted = wanted || e.kind == k;
        if (!wanted) continue;
        std::string s = e.kind;
        for (const auto& [key, value] : e.fields)
            if (auto* str = std::get_if<std::string>(&value)) {
                s += ":" + *str;
                break;
            }
        out.push_back(s);
    }
    return out;
}

} // namespace tk::test
