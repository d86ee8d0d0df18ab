#include "platform/scene_io/Json.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace tk {

namespace {
Value Convert(const nlohmann::ordered_json& j) {
    switch (j.type()) {
    case nlohmann::ordered_json::value_t::null:
        return {};
    case nlohmann::ordered_json::value_t::boolean:
        return Value::Bool(j.get<bool>());
    case nlohmann::ordered_json::value_t::number_integer:
        return Value::Number(static_cast<double>(j.get<int64_t>()), true);
    case nlohmann::ordered_json::value_t::number_unsigned:
        return Value::Number(static_cast<double>(j.get<uint64_t>()), j.get<uint64_t>() <= INT64_MAX);
    case nlohmann::ordered_json::value_t::number_float:
        return Value::Number(j.get<double>(), false);
    case nlohmann::ordered_json::value_t::string:
        return Value::String(j.get<std::string>());
    case nlohmann::ordered_json::value_t::array: {
        std::vector<Value> items;
        items.reserve(j.size());
        for (const auto& e : j)
            items.push_back(Convert(e));
        return Value::Array(std::move(items));
    }
    case nlohmann::ordered_json::value_t::object: {
        std::vector<Value::Member> members;
        members.reserve(j.size());
        for (auto it = j.begin(); it != j.end(); ++it)
            members.emplace_back(it.key(), Convert(it.value()));
        return Value::Object(std::move(members));
    }
    default:
        return {};
    }
}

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
} // namespace

std::optional<Value> ParseJson(const std::string& text, JsonError& error) {
    try {
        // Keys keep the file's order (the ordered json), so "first" means what it says in a file.
        return Convert(nlohmann::ordered_json::parse(text));
    } catch (const nlohmann::json::parse_error& e) {
        size_t byte = e.byte > 0 ? e.byte - 1 : 0;
        LineColumn(text, byte, error.line, error.column);
        std::string what = e.what();
        // Drop the library's "[json.exception.parse_error.101] parse error at line 1, column 2: " prefix.
        size_t colon = what.find(": ", what.find("column"));
        error.message = colon == std::string::npos ? what : what.substr(colon + 2);
        return std::nullopt;
    }
}

bool ReadTextFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

} // namespace tk
