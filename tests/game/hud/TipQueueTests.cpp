// Tips take turns and keep clear of the goal line, on the project's level 4 (its market-street guidance
// panel was laid out under the goal line): the legend steps aside for the guidance, which shows below
// the goal panel, and has its turn once the guidance is closed.

#include <gtest/gtest.h>

#include "platform/core/Input.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTween.h"
#include "support/PlayLevel.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

using namespace test;

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(TipQueue, TipsTakeTurnsAndNeverCoverTheGoalLine) {
    TestEngine t;
    PlayLevel(t, 4);
    GameObject& legend = *FindNamed(t.engine, "StationLegend");
    GameObject& guidance = *FindNamed(t.engine, "GuidancePanel");
    ASSERT_TRUE(legend.activeInHierarchy()) << "the legend of the kinds on the map, first";

    guidance.GetComponent<UiTween>()->Toggle(); // a zone opens its guidance meanwhile
    t.Frames(2);
    ASSERT_TRUE(guidance.activeInHierarchy()) << "the zone's guidance shows";
    EXPECT_FALSE(legend.activeInHierarchy()) << "the legend steps aside";
    UiSystem& ui = t.engine.service<UiSystem>();
    EXPECT_FALSE(Overlap(ui.RestingRect(guidance), ui.RestingRect(*FindNamed(t.engine, "GoalPanel"))))
        << "clear of the goal line";
    t.Seconds(9);
    EXPECT_FALSE(legend.activeInHierarchy()) << "its time held while the guidance shows";
    guidance.GetComponent<UiTween>()->Toggle(); // closed by the player
    t.Seconds(1);
    EXPECT_TRUE(legend.activeInHierarchy()) << "then the legend's turn";
    t.Seconds(9);
    EXPECT_FALSE(legend.activeInHierarchy());
}

} // namespace
} // namespace tk
