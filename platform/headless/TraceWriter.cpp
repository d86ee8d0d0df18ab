/*
 * Turns trace events into JSON lines and gathers them in memory, so that one write call serves
 * many events. Write appends a formatted line and calls Flush once the buffer is large; Flush
 * writes it out and counts the bytes that stand in the file as whole lines. Fail uses that count
 * to cut a partly written file, and the error it sets makes later Write and Flush calls return at
 * once.
 */
#include "platform/headless/TraceWriter.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "platform/headless/OutputPaths.h"

namespace tk {

namespace {
// Lines are handed to the file in blocks of about this size (and at every Flush).
constexpr size_t kTraceBufferBytes = 64 * 1024;

void AppendEscaped(std::string& out, const std::string& s) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

void AppendNumber(std::string& out, double v) {
    // JSON has no NaN or infinity.
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[32];
    // Six significant digits keep float fields readable and stable between runs.
    std::snprintf(buf, sizeof buf, "%.6g", v);
    out += buf;
}

void AppendValue(std::string& out, const TraceValue& v) {
    if (auto* b = std::get_if<bool>(&v))
        out += *b ? "true" : "false";
    else if (auto* i = std::get_if<int64_t>(&v))
        out += std::to_string(*i);
    else if (auto* d = std::get_if<double>(&v))
        AppendNumber(out, *d);
    else if (auto* s = std::get_if<std::string>(&v))
        AppendEscaped(out, *s);
    else if (auto* a = std::get_if<std::vector<double>>(&v)) {
        out += '[';
        for (size_t k = 0; k < a->size(); ++k) {
            if (k) out += ',';
            AppendNumber(out, (*a)[k]);
        }
        out += ']';
    }
}
} // namespace

std::string FormatTraceEvent(const TraceEvent& e) {
    std::string out;
    char t[32];
    std::snprintf(t, sizeof t, "%.3f", e.t);
    out += "{\"t\":";
    out += t;
    out += ",\"frame\":" + std::to_string(e.frame) + ",\"scene\":" + std::to_string(e.scene) + ",\"kind\":";
    AppendEscaped(out, e.kind);
    for (const auto& [key, value] : e.fields) {
        out += ',';
        AppendEscaped(out, key);
        out += ':';
        AppendValue(out, value);
    }
    out += '}';
    return out;
}

// Closing first flushes an earlier trace to its own file. After a false return m_fd is negative,
// so Write does nothing.
bool TraceWriter::Open(const std::string& path, std::string& error, const std::string& storeFile) {
    Close();
    m_error.clear();
    m_written = 0;
    if (path == "-") {
        m_fd = 1;
        m_owned = false;
        m_truncatable = false;
        m_path = "standard output";
        return true;
    }
    if (std::string why = OutputPathProblem(path, storeFile); !why.empty()) {
        error = "--trace " + path + ": " + why;
        return false;
    }
    std::string why;
    m_fd = OpenOutputFile(path, why);
    if (m_fd < 0) {
        error = "cannot write the trace file " + path + ": " + why;
        return false;
    }
    m_owned = true;
    m_truncatable = true;
    m_path = path;
    return true;
}

void TraceWriter::Write(const TraceEvent& e) {
    if (m_fd < 0 || failed()) return;
    m_buffer += FormatTraceEvent(e);
    m_buffer += '\n';
    if (m_buffer.size() >= kTraceBufferBytes) Flush();
}

void TraceWriter::Flush() {
    if (m_fd < 0 || failed()) return;
    size_t done = 0;
    while (done < m_buffer.size()) {
        ssize_t n = write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
        // A call that a signal interrupts this way has written nothing, so the same bytes are
        // tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The lines that made it stay; the one cut by the failure goes.
            size_t whole = m_buffer.rfind('\n', done == 0 ? std::string::npos : done - 1);
            // With a buffer of "ab\ncd\n" and 4 bytes done, the last newline among them is at
            // index 2, so 3 bytes count as whole lines.
            m_written += whole == std::string::npos || done == 0 ? 0 : whole + 1;
            Fail(n < 0 ? std::strerror(errno) : "nothing could be written");
            return;
        }
        done += static_cast<size_t>(n);
    }
    // Write adds each line together with its newline, so a fully written buffer ends on a line
    // end.
    m_written += m_buffer.size();
    m_buffer.clear();
}

// m_written must be up to date before this call, since the file is cut to that length.
void TraceWriter::Fail(const std::string& why) {
    m_error = "cannot write the trace " + m_path + ": " + why;
    m_buffer.clear();
    // What the file holds reads as whole events.
    if (m_truncatable && ftruncate(m_fd, static_cast<off_t>(m_written)) != 0)
        m_error += " (and it ends in a cut line)";
}

// A second call returns at once. Standard output is flushed but stays open.
void TraceWriter::Close() {
    if (m_fd < 0) return;
    Flush();
    if (m_owned && close(m_fd) != 0 && !failed()) Fail(std::strerror(errno));
    m_fd = -1;
}

} // namespace tk
