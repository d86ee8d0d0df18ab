// Level 2 as its scene file builds it: every station pad where the layout puts it, on clear road and
// clear of the loop the truck drives when it must not be met there, and the way-point graph on the
// pavements of that loop with no link across it.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/hud/UIController.h"
#include "game/level/Clock.h"
#include "game/level/GameManager.h"
#include "game/pedestrians/Nodes.h"
#include "game/pedestrians/PedestrianManager.h"
#include "game/stations/OilFill.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Text.h"
#include "support/ProjectScenes.h"
#include "support/TestEngine.h"
#include "support/TownLayout.h"

namespace tk {
namespace {

using namespace test;
using Kind = OilStation::SliderType;

using town::kPavementHalf;
using town::kPavementLine;
using town::kRoadHalf;

/// One straight stretch of the truck's main route along a road centre line.
struct Leg {
    bool alongZ; // the road x = line (true) or z = line (false)
    float line, from, to;
};

// The loop of level 2: north on the avenue x = 0 from the start, west on z = 60, south on x = -60
// through the pickup, east on z = -60 through the first delivery, north on x = 60 to the second.
constexpr Leg kRoute[] = {{true, 0, -90, 60},
                          {false, 60, -60, 0},
                          {true, -60, -60, 60},
                          {false, -60, -60, 60},
                          {true, 60, -60, 30}};

/// Distance of (x, z) across the leg's centre line, and whether it lies beside the leg's length
/// (grown by `margin` at both ends). The roads run the whole map, so "on a road" is one coordinate
/// within 6 of a centre line.
float Across(const Leg& leg, float x, float z) {
    return std::abs((leg.alongZ ? x : z) - leg.line);
}
bool Beside(const Leg& leg, float x, float z, float margin) {
    float along = leg.alongZ ? z : x;
    return along >= leg.from - margin && along <= leg.to + margin;
}
bool OnRoute(float x, float z) {
    for (const Leg& leg : kRoute)
        if (Across(leg, x, z) < kRoadHalf && Beside(leg, x, z, kRoadHalf)) return true;
    return false;
}

class Level02 : public ::testing::Test {
protected:
    // Built once: the town's navigation mesh takes a while.
    static void SetUpTestSuite() {
        t = std::make_unique<TestEngine>();
        problemsAtLoad = LoadProjectScene(t->engine, 2).size();
        t->Frames(2);
    }
    static void TearDownTestSuite() { t.reset(); }

    /// A station by name, open or not yet open.
    static OilFill* Station(const std::string& name) {
        GameObject* o = FindNamed(t->engine, name);
        return o ? o->GetComponent<OilFill>().get() : nullptr;
    }

    /// The name of an object whose static solid box collider covers (x, z), or empty.
    static std::string ColliderAt(float x, float z) {
        for (const auto& o : t->engine.objects())
            for (BoxCollider* c : o->GetComponents<BoxCollider>()) {
                if (c->isTrigger || !c->inWorld() || c->attachedRigidbody()) continue;
                Vector3 local =
                    o->transform().InverseTransformPoint({x, o->transform().position().y, z}) - c->center;
                if (std::abs(local.x) <= c->size.get().x / 2 && std::abs(local.z) <= c->size.get().z / 2)
                    return o->name;
            }
        return "";
    }

    static inline std::unique_ptr<TestEngine> t;
    static inline size_t problemsAtLoad = 0;
};

TEST_F(Level02, LoadsCleanlyWithTwoDeliveryPointsAndItsOwnClock) {
    EXPECT_EQ(problemsAtLoad, 0u);
    EXPECT_EQ(t->log.Count(LogLevel::Error), 0) << t->log.Of(LogLevel::Error).front();
    EXPECT_EQ(t->log.Count(LogLevel::Warning), 0) << t->log.Of(LogLevel::Warning).front();
    EXPECT_EQ(t->engine.scenes().activeSceneName(), "level02");
    auto managers = t->engine.FindObjectsOfType<GameManager>();
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_EQ(managers[0]->PointComp, 2);
    EXPECT_TRUE(managers[0]->AllComplete);
    EXPECT_EQ(managers[0]->UI->DeliveryText->text(), "0/2");
    auto clocks = t->engine.FindObjectsOfType<Clock>();
    ASSERT_EQ(clocks.size(), 1u);
    EXPECT_EQ(clocks[0]->Minutes, 4);
}

TEST_F(Level02, EveryPadSitsOnClearRoadWhereTheLayoutPutsIt) {
    struct Pad {
        const char* name;
        Kind kind;
        float x, z;
        bool onRoute; // the truck drives over it on the way; the others lie off the loop
    };
    const Pad pads[] = {{"PickupStation", Kind::oilPickup, -60, 30, true},
                        {"DeliveryStationSouth", Kind::OilDelivery, 30, -60, true},
                        {"DeliveryStationEast", Kind::OilDelivery, 60, 30, true},
                        {"EmptyStation", Kind::oilempty, 30, 60, false},
                        {"MechanicStation", Kind::Mechanics, 30, 0, false}};
    size_t stations = 0;
    for (const auto& o : t->engine.objects())
        stations += o->GetComponents<OilFill>().size();
    EXPECT_EQ(stations, std::size(pads));
    for (const Pad& pad : pads) {
        OilFill* s = Station(pad.name);
        ASSERT_NE(s, nullptr) << pad.name;
        EXPECT_EQ(s->TYpe, pad.kind) << pad.name;
        Vector3 at = s->transform().position();
        EXPECT_NEAR(at.x, pad.x, 1e-4) << pad.name;
        EXPECT_NEAR(at.z, pad.z, 1e-4) << pad.name;
        // On one road's centre line, between two crossings (the 8 x 8 volume clear of both).
        EXPECT_NE(town::OnARoad(at.x), town::OnARoad(at.z))
            << pad.name << " sits on a crossing or off the roads";
        for (int i = 0; i <= 8; ++i)
            for (int j = 0; j <= 8; ++j) {
                float x = at.x - 4 + i, z = at.z - 4 + j;
                EXPECT_TRUE(town::OnARoad(x) || town::OnARoad(z))
                    << pad.name << ": (" << x << ", " << z << ") off the road";
                EXPECT_FALSE(town::OnARoad(x) && town::OnARoad(z))
                    << pad.name << ": its volume reaches a crossing";
                std::string hit = ColliderAt(x, z);
                EXPECT_EQ(hit, "") << pad.name << ": (" << x << ", " << z << ") is inside " << hit;
            }
        EXPECT_EQ(OnRoute(at.x, at.z), pad.onRoute) << pad.name;
    }
}

TEST_F(Level02, TheWayPointsLineThePavementsOfTheLoopAndNoLinkCrossesIt) {
    std::vector<GameObject*> nodes = t->engine.FindGameObjectsWithTag("PedestrianNode");
    ASSERT_GE(nodes.size(), 12u);
    for (GameObject* n : nodes) {
        Vector3 p = n->transform().position();
        EXPECT_FALSE(town::OnARoad(p.x) || town::OnARoad(p.z)) << n->name << " stands on a road";
        bool besideTheLoop = false;
        for (const Leg& leg : kRoute)
            besideTheLoop |= std::abs(Across(leg, p.x, p.z) - kPavementLine) <= kPavementHalf &&
                             Beside(leg, p.x, p.z, kPavementLine + kPavementHalf);
        EXPECT_TRUE(besideTheLoop) << n->name << " at (" << p.x << ", " << p.z
                                   << ") is not on a pavement of the loop";

        const Nodes& links = *n->GetComponent<Nodes>();
        ASSERT_FALSE(links.connect_Nodes.empty()) << n->name << " leads nowhere";
        for (const Ref<GameObject>& next : links.connect_Nodes) {
            ASSERT_TRUE(next && next->CompareTag("PedestrianNode")) << n->name;
            Vector3 q = next->transform().position();
            for (int s = 0; s <= 40; ++s) {
                float x = p.x + (q.x - p.x) * s / 40, z = p.z + (q.z - p.z) * s / 40;
                EXPECT_FALSE(OnRoute(x, z))
                    << n->name << " -> " << next->name << " crosses the route at (" << x << ", " << z << ")";
            }
        }
    }
}

TEST_F(Level02, APoolOfEightWithAMarkedWalkerAndTwoEnemiesOnThePavements) {
    auto pools = t->engine.FindObjectsOfType<PedestrianManager>();
    ASSERT_EQ(pools.size(), 1u);
    EXPECT_EQ(pools[0]->pooledObjects.size(), 8u);
    std::vector<GameObject*> enemies = t->engine.FindGameObjectsWithTag("Enemy");
    ASSERT_EQ(enemies.size(), 2u);
    for (GameObject* e : enemies) {
        Vector3 p = e->transform().position();
        EXPECT_FALSE(town::OnARoad(p.x) || town::OnARoad(p.z)) << e->name << " stands on a road";
    }
}

} // namespace
} // namespace tk
