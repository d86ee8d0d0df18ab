#pragma once
// JSON text to the engine's Value tree. The only place (with the script reader) that sees the JSON
// library, so that no other file pays for its headers.

#include <optional>
#include <string>

#include "platform/values/Value.h"

namespace tk {

/// Deepest nesting of arrays and objects a document may have; deeper is an error, well before the stack
/// or the tree's own destructor could run out.
inline constexpr int kMaxJsonDepth = 256;

struct JsonError {
    int line = 0;   ///< 1-based
    int column = 0; ///< 1-based
    std::string message;
};

/// Parses `text`; on a syntax error, a number beyond double range or nesting deeper than
/// kMaxJsonDepth returns nothing and fills `error` with its line and column. Never throws.
std::optional<Value> ParseJson(const std::string& text, JsonError& error);
/// Reads a whole regular file; false when it is missing, not a regular file (a directory) or
/// unreadable, with the reason in `why` when given. Where `path` is missing but `path`.gz is there, the
/// text is that file's, inflated (the installed game's scene files).
bool ReadTextFile(const std::string& path, std::string& out, std::string* why = nullptr);

} // namespace tk
