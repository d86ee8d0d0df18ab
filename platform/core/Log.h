#pragma once
// The engine's log: lines with a level, sent to every attached sink (stderr, the trace, a test).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

enum class LogLevel { Info, Warning, Error };

/// "info", "warning" or "error", as the trace writes them.
[[nodiscard]] const char* LogLevelName(LogLevel level);

class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    /// Sends an info line to every sink.
    void Info(std::string_view message) { Write(LogLevel::Info, message); }
    /// Sends a warning line to every sink.
    void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    /// Sends an error line to every sink.
    void Error(std::string_view message) { Write(LogLevel::Error, message); }
    /// Sends one line of `level` to every sink, in the order they were added.
    void Write(LogLevel level, std::string_view message);

    /// Adds a sink; returns its handle for RemoveSink.
    int AddSink(Sink sink);
    /// Removes the sink with `handle`; a handle not added is ignored.
    void RemoveSink(int handle);

private:
    std::vector<std::pair<int, Sink>> m_sinks;
    int m_nextHandle = 1;
};

} // namespace tk
