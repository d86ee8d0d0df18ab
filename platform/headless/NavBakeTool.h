#pragma once
// `tanker-run --bake-nav`: bakes the navigation mesh of every scene file of the build list into
// scenes/nav/<scene>.nav, and the check that `--check-scenes` and the tests run on those bakes. Each
// scene file is loaded once, however many build indices name it.

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/nav/NavBake.h"

namespace tk {

struct NavBakeReport {
    std::string scene; ///< the scene file
    std::string bake;  ///< its bake file
    NavBakeStatus status = NavBakeStatus::NotExpected;
    std::string detail;   ///< what is wrong, when it is not Fresh
    bool written = false; ///< --bake-nav wrote the file
    int polygons = 0;
    size_t bytes = 0; ///< size of the tile data
};

/// Loads every scene file of `<scenesDir>/build.json` that loads without errors and compares its bake
/// with its geometry. Scenes without navigation surfaces are left out.
std::vector<NavBakeReport> CheckNavBakes(const std::string& scenesDir);

/// The same, then writes every bake that is not fresh. Failures to write are reports with `detail`.
std::vector<NavBakeReport> BakeNav(const std::string& scenesDir);

/// `--bake-nav`: bakes, prints one line per scene to `out`, returns 1 when a bake could not be written.
int RunNavBake(const std::string& scenesDir, std::ostream& out);

} // namespace tk
