#pragma once
// What the game did, as events for the headless trace: each with a kind and named fields. The engine
// adds the time, frame and scene of every event; sinks format and write them.

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace tk {

using TraceValue = std::variant<bool, int64_t, double, std::string, std::vector<double>>;

struct TraceEvent {
    double t = 0;     ///< real seconds since start
    int frame = 0;    ///< frame count when it happened
    int scene = -1;   ///< active build index
    std::string kind; ///< "scene", "timescale", "store", "log", ...
    std::vector<std::pair<std::string, TraceValue>> fields;
};

class Trace {
public:
    using Sink = std::function<void(const TraceEvent&)>;

    /// True when at least one sink listens; callers skip building events otherwise.
    [[nodiscard]] bool enabled() const { return !m_sinks.empty(); }
    /// Sends one event of `kind` with `fields` to every sink, stamped with time, frame and scene; nothing
    /// when no sink listens.
    void Emit(std::string kind, std::vector<std::pair<std::string, TraceValue>> fields);

    /// Adds a sink that receives every later event; returns its handle for RemoveSink.
    int AddSink(Sink sink);
    /// Removes the sink with `handle` (a handle not added is ignored).
    void RemoveSink(int handle);

    /// Where the engine reads time, frame and scene for each event.
    std::function<void(TraceEvent&)> stamp;

private:
    std::vector<std::pair<int, Sink>> m_sinks;
    int m_nextHandle = 1;
};

} // namespace tk
