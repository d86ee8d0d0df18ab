#pragma once
// Baked navigation: the Detour data of a map's navigation mesh, deflated, in a file beside the scenes
// (scenes/nav/<scene>.nav), keyed by a hash of what it was built from (the walkable and obstacle boxes
// and the build settings), so that a level loads its mesh in milliseconds instead of building it.
// The same key serves an in-process cache for engines that load the same geometry again (tests).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/nav/NavMeshBuilder.h"

namespace tk {

/// Navigation mesh data as the builder made it, before Detour patches its links into a copy.
struct NavMeshData {
    uint64_t key = 0;                ///< NavBakeKey of the input it was built from
    int polygons = 0;                ///< navigation polygons in the tile
    std::vector<unsigned char> tile; ///< Detour tile data (dtNavMesh::init)
};

/// The hash of a build's input and settings. Coordinates are rounded to 0.1 mm first, so that the same
/// scene files give the same key however their transforms were composed.
[[nodiscard]] uint64_t NavBakeKey(const NavMeshBuildInput& input, const NavMeshBuildSettings& settings);

/// How a bake file stands against the scene it belongs to.
enum class NavBakeStatus {
    NotExpected, ///< the scene has no surfaces, or was not built from a file
    Fresh,       ///< the file holds the mesh of the scene as it is
    Missing,     ///< there is no file
    Stale,       ///< the file holds the mesh of other geometry or settings
    Unreadable,  ///< the file is damaged or of another format
};

/// "fresh", "missing", "stale", "unreadable", "not expected".
[[nodiscard]] const char* NavBakeStatusName(NavBakeStatus status);

/// Writes `data` to `path` (creating its folder), through a temporary file renamed into place, so a
/// reader never sees half a file. False with a reason on failure.
bool WriteNavBake(const std::string& path, const NavMeshData& data, std::string& error);

/// Reads the key of the bake at `path` without its tile: Missing, Unreadable (with `error`), or Fresh
/// with `key` set (the caller compares it).
NavBakeStatus ReadNavBakeKey(const std::string& path, uint64_t& key, std::string& error);

/// Reads the whole bake at `path` (a regular file; a FIFO or a device is refused without blocking),
/// checking its size, its checksum and that its tile holds together (CheckNavTile); null with
/// `status` and `error` saying why when it cannot be used. A tile that does not hold together reads
/// as Stale: the mesh is built again.
std::shared_ptr<const NavMeshData> ReadNavBake(const std::string& path, NavBakeStatus& status,
                                               std::string& error);
/// The same from the bake's bytes.
std::shared_ptr<const NavMeshData> DecodeNavBake(const std::string& bytes, NavBakeStatus& status,
                                                 std::string& error);

/// Meshes built or read in this process, by key; the oldest are dropped past a few maps.
class NavMeshCache {
public:
    [[nodiscard]] static std::shared_ptr<const NavMeshData> Find(uint64_t key);
    static void Add(std::shared_ptr<const NavMeshData> data);
    static void Clear(); ///< tests that must see a build or a file read
};

/// Where the bake of the scene file `scenePath` lies: <its folder>/nav/<its name without .json>.nav.
[[nodiscard]] std::string NavBakePathFor(const std::string& scenePath);

} // namespace tk
