#pragma once
// Names that scene files give for other files (build list entries, prefab names) stay inside the
// scenes folder: relative, made of plain parts, of a length every filesystem takes, and not through
// a link that leads out of the folder.

#include <string>

namespace tk {

/// Longest name a scene file may give for another file, in bytes.
inline constexpr size_t kMaxSceneNameLength = 200;

/// True for a relative name of plain parts ("level01.json", "props/door"): letters, digits,
/// '-', '_', '.', separated by single '/', no part "." or "..". Otherwise false with the reason.
bool IsPlainSceneName(const std::string& name, std::string& why);

/// True when `path`, its links followed, lies inside `folder` (its links followed too), or does not
/// exist: a link in the scenes folder may point within it, never out of it. Otherwise false with the
/// reason ("is a link to /elsewhere/x.json, outside /game/scenes").
bool StaysInside(const std::string& folder, const std::string& path, std::string& why);

} // namespace tk
