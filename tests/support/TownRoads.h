#pragma once
// The town map's road graph (scenes/prefabs/town.roads.json), for tests that plan or drive on it.

#include <string>

#include <gtest/gtest.h>

#include "platform/roads/RoadGraphFile.h"

namespace tk::test {

inline RoadGraph TownRoads() {
    RoadGraph g;
    std::string error;
    EXPECT_TRUE(LoadRoadGraph(std::string(TANKER_SOURCE_DIR) + "/scenes/prefabs/town.roads.json", g, error))
        << error;
    return g;
}

} // namespace tk::test
