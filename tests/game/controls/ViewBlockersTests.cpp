#include <random>

#include <gtest/gtest.h>

#include "game/controls/ViewBlockers.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

using test::TestEngine;

// A town of 300 boxes, some turned, scaled or under a turned and scaled parent, over 240 x 240 m.
// The grid must find for every sight line what testing every box finds: a single cell holding all
// boxes is the yardstick.
TEST(ViewBlockers, TheGridFindsWhatTestingEveryBoxFinds) {
    TestEngine t;
    std::mt19937 random(7);
    auto uniform = [&random](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(random);
    };
    GameObject& block = t.Make("Block");
    block.transform().SetLocalPosition({20, 0, -30});
    block.transform().SetLocalRotation(Quaternion::Euler(0, 30, 0));
    block.transform().SetLocalScale({1.5f, 1, 0.5f});
    for (int i = 0; i < 300; ++i) {
        GameObject& building = t.Make("Building", i % 3 == 0 ? &block : nullptr);
        building.transform().SetLocalPosition({uniform(-120, 120), uniform(0, 6), uniform(-120, 120)});
        if (i % 2 == 0) building.transform().SetLocalRotation(Quaternion::Euler(0, uniform(0, 360), 0));
        if (i % 5 == 0) building.transform().SetLocalScale({uniform(0.5f, 2), 1, uniform(0.5f, 2)});
        BoxCollider& box = building.AddComponent<BoxCollider>();
        box.size = {uniform(2, 20), uniform(2, 15), uniform(2, 20)};
        box.center = {uniform(-1, 1), 0, uniform(-1, 1)};
    }
    // Neither a trigger nor a box on a body blocks the view.
    GameObject& truck = t.Make("Truck");
    truck.AddComponent<Rigidbody>();
    truck.AddComponent<BoxCollider>().size = {50, 50, 50};
    GameObject& zone = t.Make("Zone");
    BoxCollider& trigger = zone.AddComponent<BoxCollider>();
    trigger.size = {50, 50, 50};
    trigger.isTrigger = true;

    ViewBlockers grid, everything;
    grid.Collect(t.engine);
    everything.Collect(t.engine, 1e7f);
    ASSERT_EQ(grid.count(), 300u);
    int blocked = 0;
    for (int i = 0; i < 4000; ++i) {
        Vector3 from{uniform(-150, 150), uniform(0, 10), uniform(-150, 150)};
        // Mostly chase-camera lengths, now and then one across the whole town or off its edge.
        float reach = i % 10 == 0 ? 300.0f : 20.0f;
        Vector3 to = from + Vector3{uniform(-reach, reach), uniform(-5, 10), uniform(-reach, reach)};
        float expected = everything.ClearFraction(from, to);
        ASSERT_EQ(grid.ClearFraction(from, to), expected) << "sight line " << i;
        if (expected < 1) ++blocked;
    }
    EXPECT_GT(blocked, 400) << "the town blocks many sight lines, or the test proves little";
    EXPECT_LT(blocked, 3600);
}

TEST(ViewBlockers, ABoxSwitchedOffOrDestroyedAfterTheCollectionNoLongerBlocks) {
    TestEngine t;
    GameObject& wall = t.Make("Wall");
    wall.transform().SetLocalPosition({0, 0, 5});
    wall.AddComponent<BoxCollider>().size = {10, 10, 1};
    GameObject& other = t.Make("Other");
    other.transform().SetLocalPosition({0, 0, 8});
    other.AddComponent<BoxCollider>().size = {10, 10, 1};
    ViewBlockers blockers;
    blockers.Collect(t.engine);
    Vector3 from{0, 0, 0}, to{0, 0, 10};
    EXPECT_NEAR(blockers.ClearFraction(from, to), 0.45f, 1e-4f);
    wall.SetActive(false);
    EXPECT_NEAR(blockers.ClearFraction(from, to), 0.75f, 1e-4f);
    t.engine.Destroy(other);
    t.Frames(1);
    EXPECT_EQ(blockers.ClearFraction(from, to), 1.0f);
}

} // namespace
} // namespace tk
