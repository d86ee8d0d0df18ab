#pragma once
// Where the game's own files (scenes/, assets/, settings/) are found at run time: beside the executable,
// one folder up from it (the executable in a build folder of the source tree), or in
// <prefix>/share/tanker-run (an installed game, the executable in <prefix>/bin); else in the source tree
// the program was built from.

#include <string>

namespace tk {

/// The path of `relative` (a folder or a file of the game) in the first place that has it; when
/// `marker` is not empty, a place counts only when `<relative>/<marker>` exists there.
[[nodiscard]] std::string FindGamePath(const std::string& relative, const std::string& marker = "");

} // namespace tk
