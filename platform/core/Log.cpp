/*
 * Passes each message to the registered sinks in the order they were added, whatever its level.
 */
#include "platform/core/Log.h"

namespace tk {

const char* LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    // Reached only by a value outside the enumerators.
    return "info";
}

void Log::Write(LogLevel level, std::string_view message) {
    std::string text(message);
    for (auto& [handle, sink] : m_sinks)
        sink(level, text);
}

int Log::AddSink(Sink sink) {
    m_sinks.emplace_back(m_nextHandle, std::move(sink));
    return m_nextHandle++;
}

void Log::RemoveSink(int handle) {
    // An unknown handle matches no entry and changes nothing.
    std::erase_if(m_sinks, [handle](const auto& s) { return s.first == handle; });
}

} // namespace tk
