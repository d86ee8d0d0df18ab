// Level 1's interface as its scene file lays it out on the 1024 x 576 screen: every element on the
// screen, the mini-map's corner left free, and the panels that open while driving or at a station kept
// off the controls a finger needs then.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/ProjectScenes.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

using namespace test;

constexpr Rect kScreen{0, 0, 1024, 576};
// Where GUIManager draws the mini-map: (0.8 W, 0.05 H, 0.18 W, 0.28 H).
constexpr Rect kMiniMap{0.8f * 1024, 0.05f * 576, 0.18f * 1024, 0.28f * 576};

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

class Level01Layout : public ::testing::Test {
protected:
    void SetUp() override {
        LoadProjectScene(t.engine, 1);
        t.Frames(1);
        ASSERT_EQ(t.log.Count(LogLevel::Error), 0) << t.log.Of(LogLevel::Error)[0];
    }
    // The element's rectangle as laid out, open or closed, active or not (panel tweens left out).
    Rect Layout(const std::string& name) {
        const GameObject* object = FindNamed(t.engine, name);
        if (!object) {
            ADD_FAILURE() << "no object " << name;
            return {};
        }
        std::vector<const GameObject*> chain;
        for (const GameObject* o = object; o; o = o->transform().parent())
            chain.push_back(o);
        Rect rect = kScreen;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            if ((*it)->GetComponent<Canvas>())
                rect = kScreen;
            else if (Ref<RectTransform> rt = (*it)->GetComponent<RectTransform>())
                rect = rt->Compute(rect);
        }
        return rect;
    }
    TestEngine t;
};

const std::vector<std::string> kDriving = {"StatusBack",
                                           "OilGauge",
                                           "DeliveryLabel",
                                           "DeliveryText",
                                           "FillMessageBack",
                                           "DeliveredMessageBack",
                                           "PauseButton",
                                           "SteeringModeButton",
                                           "steering",
                                           "AccelPedal",
                                           "BrakePedal",
                                           "HandBrakeButton",
                                           "BoostButton",
                                           "HornButton",
                                           "CameraButton",
                                           "ClockBack",
                                           "ClockText",
                                           "GuidancePanel",
                                           "StationGuidancePanel",
                                           "GoalPanel",
                                           "StationLegend",
                                           "Speedometer"};
const std::vector<std::string> kStationButtons = {"OilButton", "DeliverButton", "MechanicButton",
                                                  "EmptyButton"};

TEST_F(Level01Layout, EveryElementIsOnTheScreenAndOffTheMiniMap) {
    std::vector<std::string> all = kDriving;
    all.insert(all.end(), kStationButtons.begin(), kStationButtons.end());
    for (const std::string& name : all) {
        Rect r = Layout(name);
        EXPECT_TRUE(Inside(r, kScreen))
            << name << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height;
        EXPECT_FALSE(Overlap(r, kMiniMap)) << name << " covers the mini-map";
    }
}

TEST_F(Level01Layout, GuidancePanelsCoverNoControl) {
    // The two share the place under the status, one shown at a time (the station's replaces the
    // start's): a phone's screen has room for one (GuidancePlacementTests.cpp).
    std::vector<std::string> controls = {
        "StatusBack",         "FillMessageBack", "DeliveredMessageBack", "PauseButton",
        "SteeringModeButton", "steering",        "AccelPedal",           "BrakePedal",
        "HandBrakeButton",    "BoostButton",     "HornButton",           "CameraButton",
        "ClockBack",          "GoalPanel",       "StationLegend",        "Speedometer"};
    controls.insert(controls.end(), kStationButtons.begin(), kStationButtons.end());
    for (const char* panel : {"GuidancePanel", "StationGuidancePanel"})
        for (const std::string& control : controls)
            EXPECT_FALSE(Overlap(Layout(panel), Layout(control))) << panel << " covers " << control;
}

TEST_F(Level01Layout, NoPanelCoversTheRoadAheadOrTheStationsCloseUp) {
    // The chase view puts the road ahead and the rig in the middle of the screen below the horizon
    // (y 190); a station's close-up shows the rig and its pad in the same band.
    constexpr Rect kRoadAhead{372, 190, 280, 260};
    for (const char* panel :
         {"GuidancePanel", "StationGuidancePanel", "GoalPanel", "StationLegend", "Speedometer"})
        EXPECT_FALSE(Overlap(Layout(panel), kRoadAhead)) << panel;
}

TEST_F(Level01Layout, TheDrivingControlsAndTheStatusDoNotOverlap) {
    // Each pair may be on the screen at once; the station buttons replace the driving controls.
    std::vector<std::string> shown = {
        "StatusBack",         "FillMessageBack", "DeliveredMessageBack", "PauseButton",
        "SteeringModeButton", "steering",        "AccelPedal",           "BrakePedal",
        "HandBrakeButton",    "BoostButton",     "HornButton",           "CameraButton",
        "ClockBack",          "GoalPanel",       "StationLegend",        "Speedometer"};
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(Overlap(Layout(shown[i]), Layout(shown[j]))) << shown[i] << " and " << shown[j];
    for (const std::string& button : kStationButtons)
        for (const char* other :
             {"StatusBack", "FillMessageBack", "DeliveredMessageBack", "PauseButton", "SteeringModeButton",
              "ClockBack", "GoalPanel", "StationLegend", "Speedometer"})
            EXPECT_FALSE(Overlap(Layout(button), Layout(other))) << button << " and " << other;
}

} // namespace
} // namespace tk
