#pragma once
// Names that scene files give for other files (build list entries, prefab names) stay inside the
// scenes folder: relative, made of plain parts, of a length every filesystem takes.

#include <string>

namespace tk {

/// Longest name a scene file may give for another file, in bytes.
inline constexpr size_t kMaxSceneNameLength = 200;

/// True for a relative name of plain parts ("level01.json", "stations/pad"): letters, digits,
/// '-', '_', '.', separated by single '/', no part "." or "..". Otherwise false with the reason.
bool IsPlainSceneName(const std::string& name, std::string& why);

} // namespace tk
