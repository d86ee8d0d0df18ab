#pragma once
// Where the game keeps its files between runs (the store), following the XDG base directory rules.

#include <string>

namespace tk {

/// The per-user data directory: `$XDG_DATA_HOME/tanker-run` when XDG_DATA_HOME is an absolute path,
/// else `$HOME/.local/share/tanker-run`, else `./tanker-run-data` when HOME is unset or empty.
/// Reads the environment only; creates nothing.
[[nodiscard]] std::string DefaultDataDirectory();

/// Creates `dir` and any missing parents. Returns true when `dir` exists as a directory afterwards;
/// otherwise false with the reason in `error`.
bool EnsureDirectory(const std::string& dir, std::string& error);

} // namespace tk
