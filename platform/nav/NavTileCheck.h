#pragma once
// A Detour tile checked against Detour's own layout before Detour sees it. A checksum proves a bake
// file whole, not sound: a tile whose counts, indices or offsets lie sends Detour reading and writing
// out of bounds. This is the list of what Detour trusts in a tile, checked one by one.

#include <string>
#include <vector>

namespace tk {

/// True when `tile` is a single Detour tile that Detour can load and query safely: the header's
/// magic and version, every count within bounds and the sizes of its parts adding up to the tile's
/// size, every vertex, neighbour, detail, tree and off-mesh index inside its array, and every
/// coordinate finite. Otherwise false with what is wrong in `error` ("polygon 12 names vertex 4000
/// of 310").
bool CheckNavTile(const std::vector<unsigned char>& tile, std::string& error);

} // namespace tk
