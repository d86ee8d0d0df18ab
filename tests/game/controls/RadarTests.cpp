/*
 * Builds small engine scenes around a Radar component and checks which of the two blips of a
 * tracked object is shown and where the edge blip stands. RadarScene wires the radar, its blip
 * template and the tracked objects, then runs two frames, so a test starts from blips that are
 * already made and placed. The tests then read layers and positions, or change the scene and run
 * more frames before reading again. The order of the positions passed in is the index shared by
 * the tracked objects, the near blips and the edge blips.
 */
#include <gtest/gtest.h>

#include "game/controls/GameLayers.h"
#include "game/controls/Radar.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

using test::TestEngine;

// A radar at the origin with range 10, a blip template with its sprite child, and tracked objects.
struct RadarScene {
    TestEngine t;
    Radar* radar = nullptr;
    std::vector<GameObject*> tracked;

    explicit RadarScene(std::vector<Vector3> positions, float range = 10) {
        GameObject& blip = t.Make("Blip");
        t.Make("radarSprite", &blip);
        blip.layer = GameLayers::kInvisible;
        GameObject& r = t.Make("Radar");
        GameObject& help = t.Make("Help", &r);
        // The fields are filled between AddComponent and the first frame, because Start runs in
        // that frame.
        radar = &r.AddComponent<Radar>();
        radar->radarPrefab = &blip;
        radar->helpTransform = &help;
        radar->switchDistance = range;
        for (Vector3 p : positions) {
            GameObject& o = t.Make("Tracked");
            o.transform().SetLocalPosition(p);
            tracked.push_back(&o);
            radar->trackedObjects.emplace_back(&o);
        }
        t.Frames(2); // Start, then at least one physics step
    }
    // Valid only after the constructor's frames have made the blips; the index is not checked.
    GameObject& Near(size_t i) { return *radar->nearBlips()[i]; }
    GameObject& Edge(size_t i) { return *radar->borderObjects[i]; }
    // The sprite is found by the child name given to the template in the constructor, so both
    // names must change together.
    static int SpriteLayer(GameObject& blip) { return blip.transform().Find("radarSprite")->layer; }
};

TEST(Radar, TwoBlipsPerTrackedObjectAsItsChildren) {
    // The distances are about 1.4, 20 and 3 against a range of 10, so both blips are expected
    // whether the object is near or far.
    RadarScene s({{1, 0, 1}, {20, 0, 0}, {0, 0, -3}});
    ASSERT_EQ(s.radar->nearBlips().size(), 3u);
    ASSERT_EQ(s.radar->borderObjects.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(s.Near(i).transform().parent(), s.tracked[i]);
        EXPECT_EQ(s.Edge(i).transform().parent(), s.tracked[i]);
        EXPECT_NE(&s.Near(i), &s.Edge(i));
    }
}

TEST(Radar, NearEdgeAndBoundary) {
    struct Case {
        const char* what;
        Vector3 position;
        bool nearShown;
    };
    // The first two offsets are 3-4-5 triangles with distances of exactly 5 and 10, so the range
    // itself counts as near. The third is about 10.0008 away, just past it.
    for (const Case& c : {Case{"inside", {3, 0, 4}, true}, Case{"exactly at range", {6, 0, 8}, true},
                          Case{"a little farther", {6, 0, 8.001f}, false}, Case{"far", {0, 0, -50}, false}}) {
        RadarScene s({c.position});
        // One blip of the pair shows while the other hides, and the sprite child must be on the
        // same layer as its blip.
        int nearLayer = c.nearShown ? GameLayers::kRadar : GameLayers::kInvisible;
        int edgeLayer = c.nearShown ? GameLayers::kInvisible : GameLayers::kRadar;
        EXPECT_EQ(s.Near(0).layer, nearLayer) << c.what;
        EXPECT_EQ(RadarScene::SpriteLayer(s.Near(0)), nearLayer) << c.what;
        EXPECT_EQ(s.Edge(0).layer, edgeLayer) << c.what;
        EXPECT_EQ(RadarScene::SpriteLayer(s.Edge(0)), edgeLayer) << c.what;
        if (!c.nearShown) {
            // The radar stands at the origin, so the blip's world position is also its offset from
            // the radar: an object at z = -50 gets its edge blip at z = -10.
            Vector3 at = s.Edge(0).transform().position();
            EXPECT_NEAR(at.magnitude(), 10, 1e-3) << c.what << ": on the range limit";
            EXPECT_NEAR(Vector3::Dot(at.normalized(), c.position.normalized()), 1, 1e-4) << c.what;
        }
    }
}

TEST(Radar, ZeroRangeShowsEdgeBlipsAtTheRadarItself) {
    RadarScene s({{0, 0, 0}, {5, 0, 5}}, 0);
    EXPECT_EQ(s.Near(0).layer, GameLayers::kRadar) << "an object exactly at the radar is near";
    EXPECT_EQ(s.Edge(1).layer, GameLayers::kRadar);
    // Only the distance is checked, since an offset of zero length has no direction.
    EXPECT_NEAR(s.Edge(1).transform().position().magnitude(), 0, 1e-5);
}

TEST(Radar, BlipsFollowTheirObjectAndSwitchAsItCrossesTheRange) {
    RadarScene s({{2, 0, 0}});
    EXPECT_EQ(s.Near(0).layer, GameLayers::kRadar);
    s.tracked[0]->transform().SetLocalPosition({30, 0, 0});
    s.t.Frames(2);
    EXPECT_EQ(s.Near(0).transform().position(), (Vector3{30, 0, 0})) << "the near blip moves with its object";
    EXPECT_EQ(s.Near(0).layer, GameLayers::kInvisible);
    EXPECT_EQ(s.Edge(0).layer, GameLayers::kRadar);
}

// After steps with nothing moving (which the radar passes over), each kind of change still places the
// blips at the next step: what shows, and where the edge blip stands.
TEST(Radar, AfterStandingStillEveryChangeIsPlacedAtTheNextStep) {
    struct Change {
        const char* what;
        // A plain function pointer, so the lambdas capture nothing and can be compared below to
        // tell the cases apart.
        void (*change)(RadarScene&);
        bool nearShown;
        Vector3 edgeDirection; ///< where the edge blip stands from the radar, when it shows
    };
    const Change changes[] = {
        {"the object moves out of range",
         [](RadarScene& s) {
             s.tracked[0]->transform().SetLocalPosition({0, 0, 30});
         },
         false,
         {0, 0, 1}},
        {"the object moves round the radar, out of range",
         [](RadarScene& s) {
             // The object is out of range before and after, so no layer changes; only the edge
             // blip has to move, from x = 10 to x = -10.
             s.tracked[1]->transform().SetLocalPosition({-40, 0, 0});
         },
         false,
         {-1, 0, 0}},
        {"the radar drives away from the object",
         [](RadarScene& s) {
             // The object stays at x = 2 and is now 22 away, so its edge blip belongs at x = -10,
             // which is 10 from the radar.
             s.radar->transform().SetLocalPosition({-20, 0, 0});
         },
         false,
         {1, 0, 0}},
        {"the range shrinks below the object's distance",
         [](RadarScene& s) { s.radar->switchDistance = 1; },
         false,
         {1, 0, 0}},
        {"the far object comes into range",
         [](RadarScene& s) {
             s.tracked[1]->transform().SetLocalPosition({0, 0, 5});
         },
         true,
         {}},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // Each case gets a new scene, so one change does not carry over into the next.
        RadarScene s({{2, 0, 0}, {30, 0, 0}});
        s.t.Frames(30);
        // The second and fifth changes act on the far object, the others concern the near one. The
        // table is addressed by position here, so reordering it means changing these indices.
        size_t i = c.change == changes[1].change || c.change == changes[4].change ? 1 : 0;
        c.change(s);
        s.t.Frames(2);
        EXPECT_EQ(s.Near(i).layer, c.nearShown ? GameLayers::kRadar : GameLayers::kInvisible);
        EXPECT_EQ(RadarScene::SpriteLayer(s.Edge(i)),
                  c.nearShown ? GameLayers::kInvisible : GameLayers::kRadar);
        if (c.nearShown) continue;
        Vector3 from = s.radar->transform().position();
        Vector3 edge = s.Edge(i).transform().position() - from;
        // The range is read after the change: once it has shrunk to 1, the blip of the object 2
        // away must stand 1 from the radar.
        EXPECT_NEAR(edge.magnitude(), s.radar->switchDistance, 1e-3);
        EXPECT_NEAR(Vector3::Dot(edge.normalized(), c.edgeDirection), 1, 1e-4);
    }
}

} // namespace
} // namespace tk
