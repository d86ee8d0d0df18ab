#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "support/TestEngine.h"

namespace tk {
namespace {

using test::TestEngine;

// A chain Top > Middle > Leaf whose world pose was read once (so that it is kept), then changed in
// one way: the leaf's pose must follow every change, writes of the local fields included.
struct Chain {
    explicit Chain(TestEngine& t)
        : top(t.Make("Top")), middle(t.Make("Middle", &top)), leaf(t.Make("Leaf", &middle)),
          other(t.Make("Other")) {
        middle.transform().SetPosition({1, 0, 0});
        leaf.transform().SetPosition({1, 0, 1});
        other.transform().SetPosition({0, 0, 10});
    }
    GameObject& top;
    GameObject& middle;
    GameObject& leaf;
    GameObject& other;
};

struct PoseChange {
    const char* name;
    void (*change)(Chain&);
    Vector3 position; ///< the leaf's world position after the change
    float yaw;        ///< its world heading in degrees
};

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(Transform, AChildsWorldPoseFollowsEveryChangeAboveAndOfItsOwn) {
    const PoseChange changes[] = {
        {"nothing", [](Chain&) {}, {1, 0, 1}, 0},
        {"top's local position written",
         [](Chain& c) {
             c.top.transform().SetLocalPosition({0, 2, 5});
         },
         {1, 2, 6},
         0},
        {"top turned by its local rotation",
         [](Chain& c) { c.top.transform().SetLocalRotation(Quaternion::Euler(0, 90, 0)); },
         {1, 0, -1},
         90},
        {"middle scaled",
         [](Chain& c) {
             c.middle.transform().SetLocalScale({2, 2, 2});
         },
         {1, 0, 2},
         0},
        {"middle moved in world space",
         [](Chain& c) {
             c.middle.transform().SetPosition({3, 0, 0});
         },
         {3, 0, 1},
         0},
        {"leaf's own local position written",
         [](Chain& c) {
             c.leaf.transform().SetLocalPosition({0, 0, 4});
         },
         {1, 0, 4},
         0},
        {"leaf turned",
         [](Chain& c) {
             c.leaf.transform().Rotate({0, 45, 0});
         },
         {1, 0, 1},
         45},
        {"leaf moved to another parent, keeping its local pose",
         [](Chain& c) { c.leaf.SetParent(&c.other, false); },
         {0, 0, 11},
         0},
    };
    // The leaf's pose read before the change (so that it is kept), or only its parent's (so that the
    // leaf's is stale when the change comes).
    for (bool leafRead : {true, false}) {
        for (const PoseChange& c : changes) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(leafRead ? "leaf read before" : "only the middle read before");
            TestEngine t;
            Chain chain(t);
            if (leafRead)
                ExpectNear(chain.leaf.transform().position(), {1, 0, 1});
            else
                ExpectNear(chain.middle.transform().position(), {1, 0, 0});
            uint64_t version = chain.leaf.transform().poseVersion();
            c.change(chain);
            bool changed = chain.leaf.transform().poseVersion() != version;
            EXPECT_EQ(changed, std::string(c.name) != "nothing") << "the version tells a change";
            ExpectNear(chain.leaf.transform().position(), c.position);
            ExpectNear(chain.leaf.transform().rotation().eulerAngles(), {0, c.yaw, 0});
        }
    }
}

// Writes with no read between them, and reads of only part of the chain between writes: the leaf
// sees the last write each time, and its version moves on each time its pose changed since the last
// read. A write of the same bits is no change.
TEST(Transform, EveryWriteAboveIsSeenWhateverWasReadBetween) {
    TestEngine t;
    Chain chain(t);
    Transform& top = chain.top.transform();
    Transform& leaf = chain.leaf.transform();
    ExpectNear(leaf.position(), {1, 0, 1});
    uint64_t read = leaf.poseVersion();

    top.SetLocalPosition({0, 0, 5});
    top.SetLocalPosition({0, 0, 7}); // the leaf is stale already
    EXPECT_NE(leaf.poseVersion(), read);
    ExpectNear(leaf.position(), {1, 0, 8});
    read = leaf.poseVersion();
    ExpectNear(leaf.position(), {1, 0, 8});
    EXPECT_EQ(leaf.poseVersion(), read) << "reading changes nothing";

    top.SetLocalPosition({0, 0, 1});
    ExpectNear(chain.middle.transform().position(), {1, 0, 1}); // the middle kept again, the leaf not
    top.SetLocalPosition({0, 0, 2});
    EXPECT_NE(leaf.poseVersion(), read);
    ExpectNear(leaf.position(), {1, 0, 3});
    read = leaf.poseVersion();

    top.SetLocalPosition({0, 0, 2});
    chain.middle.transform().SetPosition(chain.middle.transform().position());
    EXPECT_EQ(leaf.poseVersion(), read) << "the same bits written again";
    top.SetLocalPosition({-0.0f, 0, 2});
    EXPECT_NE(leaf.poseVersion(), read) << "-0 is other bits than 0";
    ExpectNear(leaf.position(), {1, 0, 3});
}

} // namespace
} // namespace tk
