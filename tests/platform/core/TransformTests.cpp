#include <optional>

#include <gtest/gtest.h>

#include "support/TestEngine.h"

namespace tk {
namespace {

using test::TestEngine;

// A chain Top > Middle > Leaf whose world pose was read once (so that it is kept), then changed in
// one way: the leaf's pose must follow every change, direct writes to the local fields included.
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
             c.top.transform().localPosition = {0, 2, 5};
         },
         {1, 2, 6},
         0},
        {"top turned by its local rotation",
         [](Chain& c) { c.top.transform().localRotation = Quaternion::Euler(0, 90, 0); },
         {1, 0, -1},
         90},
        {"middle scaled",
         [](Chain& c) {
             c.middle.transform().localScale = {2, 2, 2};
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
             c.leaf.transform().localPosition = {0, 0, 4};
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
    // Read plainly, and read in read-only passes (the change made between two of them): a pose checked
    // in one pass must be checked again in the next.
    for (bool inPasses : {false, true}) {
        for (const PoseChange& c : changes) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(inPasses ? "read in passes" : "read plainly");
            TestEngine t;
            Chain chain(t);
            {
                std::optional<Transform::ReadOnlyPass> pass;
                if (inPasses) pass.emplace();
                ExpectNear(chain.leaf.transform().position(), {1, 0, 1});
            }
            c.change(chain);
            std::optional<Transform::ReadOnlyPass> pass;
            if (inPasses) pass.emplace();
            ExpectNear(chain.leaf.transform().position(), c.position);
            ExpectNear(chain.leaf.transform().rotation().eulerAngles(), {0, c.yaw, 0});
        }
    }
}

// Passes nest; once the outermost one ends, a write is seen by the next pass, and by plain reads.
TEST(Transform, AWriteAfterNestedReadOnlyPassesIsSeen) {
    TestEngine t;
    Chain chain(t);
    Transform& leaf = chain.leaf.transform();
    {
        Transform::ReadOnlyPass outer;
        ExpectNear(leaf.position(), {1, 0, 1});
        {
            Transform::ReadOnlyPass inner;
            ExpectNear(leaf.position(), {1, 0, 1});
        }
        ExpectNear(chain.middle.transform().position(), {1, 0, 0});
    }
    chain.top.transform().localPosition = {0, 0, 5};
    ExpectNear(leaf.position(), {1, 0, 6});
    chain.top.transform().localPosition = {0, 0, 7};
    Transform::ReadOnlyPass next;
    ExpectNear(leaf.position(), {1, 0, 8});
    ExpectNear(chain.middle.transform().position(), {1, 0, 7});
}

} // namespace
} // namespace tk
