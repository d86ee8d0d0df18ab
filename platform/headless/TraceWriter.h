#pragma once
// Writes trace events as JSON lines: {"t":1.250,"frame":75,"scene":1,"kind":"store","key":...}.
// The format is the runner's contract: fields are added over time, never renamed or removed.

#include <string>

#include "platform/core/Trace.h"

namespace tk {

/// One event as one JSON line, without the newline. Same event, same bytes.
std::string FormatTraceEvent(const TraceEvent& e);

class TraceWriter {
public:
    /// Writes to `path`, or to standard output for "-". False with a message when it cannot open it,
    /// or when the path is not a regular file (a device, a FIFO) or is `storeFile` (the store, which a
    /// trace must never overwrite) or one of the store's own companion files.
    bool Open(const std::string& path, std::string& error, const std::string& storeFile = "");
    void Write(const TraceEvent& e);
    /// Hands what was written so far to the file (a window run, which others may be watching).
    void Flush();
    void Close();
    ~TraceWriter() { Close(); }

    /// True once a write failed (a full disk, a closed pipe): the run must end, saying error(). The
    /// file then ends at its last whole line.
    [[nodiscard]] bool failed() const { return !m_error.empty(); }
    /// What went wrong, with the file's name.
    [[nodiscard]] const std::string& error() const { return m_error; }

private:
    void Fail(const std::string& why);

    int m_fd = -1;
    bool m_owned = false;
    bool m_truncatable = false; ///< a regular file, which a failed write can be cut back to its last line
    std::string m_path;
    std::string m_buffer;
    unsigned long long m_written = 0; ///< bytes of whole lines the file holds
    std::string m_error;
};

} // namespace tk
