#pragma once
// The engine's log: lines with a level, sent to every attached sink (stderr, the trace, a test).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

enum class LogLevel { Info, Warning, Error };

[[nodiscard]] const char* LogLevelName(LogLevel level);

class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    void Info(std::string_view message) { Write(LogLevel::Info, message); }
    void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    void Error(std::string_view message) { Write(LogLevel::Error, message); }
    void Write(LogLevel level, std::string_view message);

    /// Adds a sink; returns its handle for RemoveSink.
    int AddSink(Sink sink);
    void RemoveSink(int handle);

private:
    std::vector<std::pair<int, Sink>> m_sinks;
    int m_nextHandle = 1;
};

} // namespace tk
