#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/headless/NavBakeTool.h"

namespace tk {
namespace {

// The committed bakes must match the scenes as they are: a scene change that moves a pavement or a
// building, or a change of the build settings, needs a new bake.
TEST(ProjectNavBakes, EveryLevelHasAFreshBake) {
    std::vector<NavBakeReport> reports = CheckNavBakes(std::string(TANKER_SOURCE_DIR) + "/scenes");
    EXPECT_FALSE(reports.empty()) << "the levels have navigation surfaces";
    for (const NavBakeReport& r : reports)
        EXPECT_EQ(r.status, NavBakeStatus::Fresh)
            << r.bake << " is " << NavBakeStatusName(r.status) << " (" << r.detail << ") for " << r.scene
            << ": run `make bake-nav` (build/tanker-run --bake-nav) and commit scenes/nav/";
}

} // namespace
} // namespace tk
