#pragma once
// Writes trace events as JSON lines: {"t":1.250,"frame":75,"scene":1,"kind":"store","key":...}.
// The format is the runner's contract: fields are added over time, never renamed or removed.

#include <cstdio>
#include <string>

#include "platform/core/Trace.h"

namespace tk {

/// One event as one JSON line, without the newline. Same event, same bytes.
std::string FormatTraceEvent(const TraceEvent& e);

class TraceWriter {
public:
    /// Writes to `path`, or to standard output for "-". False with a message when it cannot open it.
    bool Open(const std::string& path, std::string& error);
    void Write(const TraceEvent& e);
    /// Hands what was written so far to the file (a window run, which others may be watching).
    void Flush();
    void Close();
    ~TraceWriter() { Close(); }

private:
    std::FILE* m_file = nullptr;
    bool m_owned = false;
};

} // namespace tk
