// The next turn of a route as a driver's guide reads it: where the bend starts, which way it swings,
// bends too gentle to count, and the way onto the goal at the route's end.

#include <cmath>

#include <gtest/gtest.h>

#include "platform/bot/RoutePlanner.h"
#include "platform/bot/RouteTurns.h"
#include "support/TownRoads.h"

namespace tk {
namespace {

// Straight up +z for `before`, a quarter circle of `radius` bending by `degrees` (positive right,
// toward +x), then straight on for `after`.
Route Bend(float before, float radius, float degrees, float after) {
    Route r;
    r.Add({0, 0}, 10);
    r.Add({0, before}, 10);
    float sign = degrees > 0 ? 1.0f : -1.0f;
    PlanePoint centre{sign * radius, before};
    float sweep = std::fabs(degrees) * 3.14159265f / 180;
    int steps = 12;
    PlanePoint last{0, before};
    for (int i = 1; i <= steps; ++i) {
        float a = sweep * static_cast<float>(i) / static_cast<float>(steps);
        last = {centre.x - sign * radius * std::cos(a), before + radius * std::sin(a)};
        r.Add(last, 5);
    }
    PlanePoint dir{sign * std::sin(sweep), std::cos(sweep)};
    r.Add(last + dir * after, 10);
    return r;
}

TEST(RouteTurns, FindsWhereTheNextBendStartsAndWhichWayItGoes) {
    struct Case {
        const char* name;
        Route route;
        float from;
        bool found;
        float at, angle;
    };
    Case cases[] = {
        {"a right turn at a crossing", Bend(50, 8, 90, 40), 0, true, 50, 90},
        {"a left turn", Bend(50, 8, -90, 40), 0, true, 50, -90},
        {"seen from nearer", Bend(50, 8, 90, 40), 30, true, 50, 90},
        {"a gentle bend is no turn", Bend(50, 60, 25, 40), 0, false, 0, 0},
        {"passed already", Bend(50, 8, 90, 40), 70, false, 0, 0},
        {"the way onto the goal at the end does not count", Bend(50, 3, 90, 2), 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        RouteTurn t = NextTurn(c.route, c.from);
        EXPECT_EQ(t.found(), c.found) << c.name;
        if (!c.found || !t.found()) continue;
        EXPECT_NEAR(t.at, c.at, 3) << c.name;
        EXPECT_NEAR(t.angle, c.angle, 12) << c.name;
    }
}

TEST(RouteTurns, ReadsTheTownsRouteToAStreetOnTheLeft) {
    // From the avenue's south end to the road z = 60, west of it: straight up, then left.
    PlanRequest req;
    req.from = {0, -80};
    req.heading = {0, 1};
    req.goal = {-30, 60};
    Route route;
    ASSERT_TRUE(PlanRoute(test::TownRoads(), req, route));
    RouteTurn t = NextTurn(route, 0);
    ASSERT_TRUE(t.found());
    EXPECT_LT(t.angle, -60) << "to the left";
    EXPECT_NEAR(route.PointAt(t.at).y, 60, 12) << "at the crossing of z = 60";
    EXPECT_NEAR(RouteHeading(route, 5), 0, 3) << "heading up +z";
}

} // namespace
} // namespace tk
