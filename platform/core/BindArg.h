#pragma once
// The optional argument of a bound operation (a button click, an event list entry, a script call).

#include <string>
#include <variant>

namespace tk {

enum class ArgKind { None, Bool, Int, Float, String };

using BindArg = std::variant<std::monostate, bool, int, float, std::string>;

/// "none", "bool", "int", "float" or "string", for messages.
[[nodiscard]] const char* ArgKindName(ArgKind kind);

} // namespace tk
