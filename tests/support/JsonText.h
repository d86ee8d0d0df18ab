/*
 * Turns a Value tree into a single line of JSON by walking it depth first and appending to one
 * shared string. ToJson starts the string, AppendJson chooses the form by kind and calls itself
 * for nested values, and AppendJsonString quotes both string values and object keys.
 */
#pragma once
// Writes an engine Value tree back as JSON text, so that tests can change a scene file through its
// tree instead of its text layout.

#include <charconv>
#include <cstdio>
#include <string>

#include "platform/values/Value.h"

namespace tk::test {

inline void AppendJsonString(std::string& out, const std::string& s) {
    out += '"';
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
            out += buf;
        } else {
            // Bytes from 0x80 up, as in UTF-8 text, pass through unchanged; the unsigned cast
            // above keeps them from counting as control characters.
            out += c;
        }
    }
    out += '"';
}

inline void AppendJson(std::string& out, const Value& v) {
    switch (v.kind()) {
    case Value::Kind::Null:
        out += "null";
        break;
    case Value::Kind::Bool:
        out += v.asBool() ? "true" : "false";
        break;
    case Value::Kind::Number: {
        char buf[32];
        auto end = v.isInteger() ? std::to_chars(buf, buf + sizeof buf, v.asInteger()).ptr
                                 : std::to_chars(buf, buf + sizeof buf, v.asNumber()).ptr;
        // to_chars writes no terminator, so the end pointer sets the length. Its shortest form
        // reads back as the same number.
        out.append(buf, end);
        break;
    }
    case Value::Kind::String:
        AppendJsonString(out, v.asString());
        break;
    case Value::Kind::Array:
        out += '[';
        for (size_t i = 0; i < v.items().size(); ++i) {
            // The separator goes before every element but the first, so an empty array gives [].
            if (i) out += ", ";
            AppendJson(out, v.items()[i]);
        }
        out += ']';
        break;
    case Value::Kind::Object:
        out += '{';
        for (size_t i = 0; i < v.members().size(); ++i) {
            if (i) out += ", ";
            AppendJsonString(out, v.members()[i].first);
            out += ": ";
            AppendJson(out, v.members()[i].second);
        }
        out += '}';
        break;
    }
}

inline std::string ToJson(const Value& v) {
    std::string out;
    AppendJson(out, v);
    return out;
}

} // namespace tk::test
