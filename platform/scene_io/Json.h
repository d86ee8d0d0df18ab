#pragma once
// JSON text to the engine's Value tree. The only place (with the script reader) that sees the JSON
// library, so that no other file pays for its headers.

#include <optional>
#include <string>

#include "platform/core/Value.h"

namespace tk {

struct JsonError {
    int line = 0;   ///< 1-based
    int column = 0; ///< 1-based
    std::string message;
};

/// Parses `text`; on a syntax error returns nothing and fills `error` with its line and column.
std::optional<Value> ParseJson(const std::string& text, JsonError& error);
/// Reads a whole file; false when it cannot be opened.
bool ReadTextFile(const std::string& path, std::string& out);

} // namespace tk
