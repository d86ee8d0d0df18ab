#pragma once
// Reads a trace (JSON lines) back for tests: events as Values, with helpers to pick by kind.

#include <sstream>
#include <string>
#include <vector>

#include "platform/scene_io/Json.h"

namespace tk::test {

inline std::vector<Value> ReadTrace(const std::string& text) {
    std::vector<Value> events;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        JsonError err;
        if (auto v = ParseJson(line, err)) events.push_back(std::move(*v));
    }
    return events;
}

inline std::string Str(const Value& e, const char* key) {
    const Value* v = e.find(key);
    return v && v->isString() ? v->asString() : std::string();
}

inline double Num(const Value& e, const char* key) {
    const Value* v = e.find(key);
    return v && v->isNumber() ? v->asNumber() : -1e300;
}

/// An event's "position" as numbers; empty when it has none.
inline std::vector<double> Position(const Value& e) {
    std::vector<double> out;
    if (const Value* p = e.find("position"))
        for (const Value& v : p->items())
            out.push_back(v.asNumber());
    return out;
}

inline std::vector<Value> OfKind(const std::vector<Value>& events, const std::string& kind) {
    std::vector<Value> out;
    for (const Value& e : events)
        if (Str(e, "kind") == kind) out.push_back(e);
    return out;
}

} // namespace tk::test
