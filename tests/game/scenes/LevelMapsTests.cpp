// Each level's map as its scene loads it: a road graph in which every lane leads on to every other,
// every station on a lane and reached by road from where the truck starts, and every station's pad
// and pole in its kind's colour, the one its radar blip and the legend show.

#include <cmath>
#include <queue>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/hud/StationKind.h"
#include "game/stations/OilStation.h"
#include "platform/bot/RoutePlanner.h"
#include "platform/render/MeshRenderer.h"
#include "platform/roads/RoadNetwork.h"
#include "support/ProjectScenes.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

using namespace test;

class LevelMap : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        problems = LoadProjectScene(t.engine, GetParam()).size();
        t.Frames(2);
    }
    /// Every station of the level, open or not.
    std::vector<OilStation*> Stations() const {
        std::vector<OilStation*> out;
        for (const auto& o : t.engine.objects())
            if (Ref<OilStation> s = o->GetComponent<OilStation>()) out.push_back(s.get());
        return out;
    }
    TestEngine t;
    size_t problems = 0;
};

/// The nodes reached from node 0 along the lanes, or against them.
std::vector<bool> Reached(const RoadGraph& g, bool against) {
    std::vector<bool> seen(g.nodes.size(), false);
    std::queue<int> todo;
    seen[0] = true;
    todo.push(0);
    while (!todo.empty()) {
        int n = todo.front();
        todo.pop();
        for (const RoadLane& l : g.lanes) {
            int from = against ? l.to : l.from, to = against ? l.from : l.to;
            if (from != n || seen[static_cast<size_t>(to)]) continue;
            seen[static_cast<size_t>(to)] = true;
            todo.push(to);
        }
    }
    return seen;
}

TEST_P(LevelMap, ItsRoadsAreConnectedAndEveryStationIsReachedByRoadFromTheStart) {
    ASSERT_EQ(problems, 0u);
    const RoadGraph& g = t.engine.service<RoadNetwork>().graph();
    ASSERT_FALSE(g.empty()) << "level " << GetParam() << " has a road graph";
    // From any node to any other: node 0 reaches them all and they all reach it.
    for (bool against : {false, true}) {
        std::vector<bool> seen = Reached(g, against);
        for (size_t n = 0; n < seen.size(); ++n)
            EXPECT_TRUE(seen[n]) << "node " << n << (against ? " does not lead to" : " is not reached from")
                                 << " node 0";
    }

    GameObject* truck = FindNamed(t.engine, "OilTruck");
    ASSERT_NE(truck, nullptr);
    Vector3 f = truck->transform().forward();
    PlanePoint start{truck->transform().position().x, truck->transform().position().z};
    std::vector<OilStation*> stations = Stations();
    ASSERT_GE(stations.size(), 2u);
    for (OilStation* s : stations) {
        const std::string& name = s->gameObject().name;
        PlanePoint at{s->transform().position().x, s->transform().position().z};
        // On a lane: within its half width of a lane's centre line.
        float nearest = INFINITY, halfWidth = 0;
        for (const RoadLane& l : g.lanes) {
            float d = 0;
            (void)l.Project(at, d);
            if (d < nearest) {
                nearest = d;
                halfWidth = l.width / 2;
            }
        }
        EXPECT_LE(nearest, halfWidth + 0.5f) << name << " stands on no lane";
        PlanRequest req;
        req.from = start;
        req.heading = PlanePoint{f.x, f.z} * (1 / std::max(1e-5f, std::hypot(f.x, f.z)));
        req.goal = at;
        Route route;
        ASSERT_TRUE(PlanRoute(g, req, route)) << name;
        EXPECT_GE(route.lanes, 1) << name << " is reached by road";
        EXPECT_LT(std::hypot(route.points.back().x - at.x, route.points.back().y - at.y), 0.5f) << name;
    }
}

TEST_P(LevelMap, EveryStationsPadAndPoleAreItsKindsColour) {
    ASSERT_EQ(problems, 0u);
    for (OilStation* s : Stations()) {
        const std::string& name = s->gameObject().name;
        Color colour = KindColour(KindOf(*s));
        for (const std::string& part : {name + "Marker", name + "Pole"}) {
            GameObject* o = FindNamed(t.engine, part);
            ASSERT_NE(o, nullptr) << part;
            ASSERT_TRUE(o->GetComponent<MeshRenderer>()) << part;
            EXPECT_EQ(o->GetComponent<MeshRenderer>()->color, colour)
                << part << " of the " << KindName(KindOf(*s));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ten, LevelMap, testing::Range(1, 11), [](const testing::TestParamInfo<int>& p) {
    return "Level" + std::to_string(p.param);
});

} // namespace
} // namespace tk
