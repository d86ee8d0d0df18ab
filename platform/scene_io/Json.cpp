#include "platform/scene_io/Json.h"

#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/RegularFile.h"
#include "platform/scene_io/Gzip.h"

namespace tk {

namespace {

using Json = nlohmann::json;

void LineColumn(const std::string& text, size_t byte, int& line, int& column) {
    line = 1;
    column = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

// The byte of the bracket that opens level `limit + 1`, found by a plain scan that skips strings.
size_t DeepBracket(const std::string& text, int limit) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Steps over the escaped byte, so that an escaped quote doesn't end the string and
            // brackets after it aren't miscounted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With limit 2, the text "[[[" returns 2, the offset of the third bracket.
            if (++depth > limit) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return text.size();
}

// Builds the Value tree straight from the parser's events with an explicit stack, so that neither
// the parse nor the conversion recurses, and stops at a fixed depth.
class ValueBuilder {
public:
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    std::optional<Value> root;
    std::string error;
    size_t errorByte = 0;
    bool tooDeep = false;

    bool null() { return Add(Value()); }
    bool boolean(bool b) { return Add(Value::Bool(b)); }
    bool number_integer(Json::number_integer_t n) { return Add(Value::Number(static_cast<double>(n), true)); }
    bool number_unsigned(Json::number_unsigned_t n) {
        // The second argument marks a whole number. A value above INT64_MAX loses that mark, since
        // it could not be read back as a signed 64-bit integer.
        return Add(Value::Number(static_cast<double>(n), n <= static_cast<uint64_t>(INT64_MAX)));
    }
    bool number_float(Json::number_float_t d, const string_t&) { return Add(Value::Number(d, false)); }
    bool string(string_t& s) { return Add(Value::String(std::move(s))); }
    // The event interface requires this method, but JSON text has no binary values.
    bool binary(binary_t&) { return Add(Value()); }
    bool start_object(std::size_t) { return Open(Value::Object()); }
    bool key(string_t& k) {
        // The top of m_keys is the key waiting for its value in the innermost open object. In
        // {"a": {"b": 1}} the "a" stays one level down while "b" is in use, and serves again when
        // the inner object closes.
        m_keys.back() = std::move(k);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(Value::Array()); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& ex) {
        // The library's position counts the bytes read so far, so the last one read is at position
        // - 1. For "[1e999]" the number ends at position 6 and is 5 bytes long, so the offset
        // becomes 1, its first digit.
        errorByte = position > 0 ? position - 1 : 0;
        // A number out of range is read whole before it is refused: point at its start.
        if (dynamic_cast<const nlohmann::detail::out_of_range*>(&ex) && position >= token.size())
            errorByte = position - token.size();
        error = ex.what();
        // Drop the library's "[json.exception.parse_error.101] parse error at line 1, column 2: " prefix.
        size_t colon = error.find(": ", error.find("column"));
        // Out-of-range messages carry no line and column, so for them only the bracketed tag is
        // cut off.
        if (error.find("column") != std::string::npos && colon != std::string::npos)
            error = error.substr(colon + 2);
        else if (size_t bracket = error.find("] "); bracket != std::string::npos)
            error = error.substr(bracket + 2);
        return false;
    }

private:
    bool Open(Value container) {
        // Level 256 still opens and level 257 is refused. Returning false ends the parse without a
        // parse_error call, so the flag is the only trace of the reason.
        if (m_stack.size() >= static_cast<size_t>(kMaxJsonDepth)) {
            tooDeep = true;
            return false;
        }
        m_stack.push_back(std::move(container));
        m_keys.emplace_back();
        return true;
    }
    bool Close() {
        // The container and its key slot must both go before Add runs, so that Add sees the parent
        // and the key under which the parent holds this value. The two stacks have the same height
        // at all times outside Open and Close.
        Value done = std::move(m_stack.back());
        m_stack.pop_back();
        m_keys.pop_back();
        return Add(std::move(done));
    }
    bool Add(Value v) {
        // No open container means that this value is the whole document.
        if (m_stack.empty()) {
            root = std::move(v);
            return true;
        }
        Value& top = m_stack.back();
        if (top.isArray()) {
            top.items().push_back(std::move(v));
        } else {
            // A repeated key keeps its first place and takes the last value, as the library does.
            for (auto& [k, existing] : top.members())
                if (k == m_keys.back()) {
                    existing = std::move(v);
                    return true;
                }
            top.members().emplace_back(m_keys.back(), std::move(v));
        }
        return true;
    }

    std::vector<Value> m_stack;
    std::vector<std::string> m_keys;
};

} // namespace

std::optional<Value> ParseJson(const std::string& text, JsonError& error) {
    ValueBuilder builder;
    bool ok = false;
    try {
        ok = Json::sax_parse(text, &builder);
    } catch (const Json::exception& e) {
        builder.error = e.what();
    }
    // `root` alone proves nothing: in "[] x" the array is already stored when the text after it
    // makes the parse fail.
    if (ok && builder.root) return std::move(builder.root);
    size_t byte = builder.errorByte;
    if (builder.tooDeep) {
        // The builder gets no byte offset with its events, so the place of the bracket is found by
        // scanning the text again.
        byte = DeepBracket(text, kMaxJsonDepth);
        builder.error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    }
    LineColumn(text, byte, error.line, error.column);
    error.message = builder.error.empty() ? "not valid JSON" : builder.error;
    return std::nullopt;
}

bool ReadTextFile(const std::string& path, std::string& out, std::string* why) {
    std::error_code ec;
    std::filesystem::file_status status = std::filesystem::symlink_status(path, ec);
    std::error_code gzEc;
    if (status.type() == std::filesystem::file_type::not_found &&
        std::filesystem::exists(path + ".gz", gzEc)) {
        // The installed game ships its scene files gzipped.
        std::string packed, error;
        if (!ReadTextFile(path + ".gz", packed, why)) return false;
        if (!InflateGzip(packed, out, error)) {
            if (why) *why = path + ".gz: " + error;
            return false;
        }
        return true;
    }
    // Opened without blocking and refused unless regular: a FIFO would hang the open, a device the read.
    std::string reason;
    if (ReadRegularFile(path, out, reason)) return true;
    if (why) *why = reason;
    return false;
}

} // namespace tk
