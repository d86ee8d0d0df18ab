#pragma once
// Baked navigation: a scene's navigation tile made ahead of time on the desktop and loaded by builds
// that cannot run Recast (the browser). A bake is found by the key of what the mesh is made from, so
// a scene whose boxes or build settings changed finds none rather than a stale one.
//
// File layout (little-endian): "TKNV", version u32, key u64, polygons u32, tile bytes u32, then the
// polygons' low heights (f32 each), their high heights, and the Detour tile data.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/nav/NavMeshBuilder.h"

namespace tk {

struct NavBake {
    uint64_t key = 0;
    std::vector<float> polyLow, polyHigh; ///< height range of each polygon, by index
    std::vector<unsigned char> tile;      ///< Detour tile data
};

/// The key of a mesh made from `input` with `settings`: positions count to the millimetre, so that
/// the desktop's and the browser's arithmetic agree on it.
[[nodiscard]] uint64_t NavBakeKey(const NavMeshBuildInput& input, const NavMeshBuildSettings& settings);
/// The bake's file name for `key` ("nav-<16 hex digits>.bin").
[[nodiscard]] std::string NavBakeFileName(uint64_t key);

/// Writes `bake` to `path` (replacing it); false with the reason in `error`.
bool WriteNavBake(const std::string& path, const NavBake& bake, std::string& error);
/// Reads the bake at `path`; false with the reason (missing, not a bake, damaged, other version) in
/// `error`, and `bake` untouched.
bool ReadNavBake(const std::string& path, NavBake& bake, std::string& error);

} // namespace tk
