/*
 * Formats trace events as JSON text built up in one string, and writes each as a line to a C
 * stream. FormatTraceEvent puts time, frame, scene and kind first, then the event's own fields in
 * their stored order. The stream pointer is null while nothing is open, and Write, Flush and Close
 * then do nothing.
 */
#include "platform/headless/TraceWriter.h"

#include <cmath>
#include <cstring>

namespace tk {

namespace {
void AppendEscaped(std::string& out, const std::string& s) {
    out += '"';
    // Read as unsigned, so the bytes of UTF-8 text stay above 0x20 and pass through unchanged
    // instead of turning negative and being escaped.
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
    // JSON has no form for NaN or infinity.
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[32];
    // Six significant digits keep float fields readable and stable between runs.
    std::snprintf(buf, sizeof buf, "%.6g", v);
    out += buf;
}

// Integers keep every digit while doubles are rounded: 1234567 stays as it is as an int64_t but
// becomes 1.23457e+06 as a double.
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

bool TraceWriter::Open(const std::string& path, std::string& error) {
    // Lets go of an earlier stream first, so opening twice does not leak it.
    Close();
    if (path == "-") {
        m_file = stdout;
        // Standard output is only borrowed: Close flushes it but leaves it open for the rest of
        // the program.
        m_owned = false;
        return true;
    }
    m_file = std::fopen(path.c_str(), "w");
    if (!m_file) {
        error = "cannot write the trace file " + path + ": " + std::strerror(errno);
        return false;
    }
    m_owned = true;
    return true;
}

void TraceWriter::Write(const TraceEvent& e) {
    if (!m_file) return;
    std::string line = FormatTraceEvent(e);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), m_file);
}

void TraceWriter::Flush() {
    if (m_file) std::fflush(m_file);
}

void TraceWriter::Close() {
    if (!m_file) return;
    std::fflush(m_file);
    if (m_owned) std::fclose(m_file);
    // Makes a second Close, such as the destructor's, do nothing.
    m_file = nullptr;
}

} // namespace tk
