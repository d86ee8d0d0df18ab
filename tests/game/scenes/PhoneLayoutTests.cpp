// The menu and the level's end panels on the small screens of phones held in landscape (844 x 390 and
// 915 x 412 points) and on a full-size one: the menu's canvas grows as far as the HUD's, every button
// of the menu is a thumb's size (64 reference pixels each way at least) and stays on the screen, the
// garage's buttons and texts lie apart, the level's end panels keep clear of the large banner shown
// beside them, and a station's hold button and messages keep clear of the driving controls and the
// gauges.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/services/AdsKit.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "support/MenuScene.h"
#include "support/ProjectScenes.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

using test::FindNamed;

struct Screen {
    const char* name;
    float pointsPerReference; ///< the game area's height in points over 576
};

// A full-size window, and the phones' 390 and 412 points of height.
const Screen kScreens[] = {{"full size", 1.0f}, {"844 x 390", 390.0f / 576}, {"915 x 412", 412.0f / 576}};

constexpr float kThumb = 64;

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width - 0.5f && b.x < a.x + a.width - 0.5f && a.y < b.y + b.height - 0.5f &&
           b.y < a.y + a.height - 0.5f;
}

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
           inner.x + inner.width <= outer.x + outer.width + 0.5f &&
           inner.y + inner.height <= outer.y + outer.height + 0.5f;
}

bool OnScreen(const Rect& r) {
    return Inside(r, {0, 0, UiSystem::kReferenceWidth, UiSystem::kReferenceHeight});
}

bool Under(const GameObject& object, const std::string& ancestor) {
    for (const GameObject* o = object.transform().parent(); o; o = o->transform().parent())
        if (o->name == ancestor) return true;
    return false;
}

/// A modal panel's backdrop: a button larger than the screen that takes the presses around it.
bool Backdrop(const Rect& r) {
    return r.width > UiSystem::kReferenceWidth && r.height > UiSystem::kReferenceHeight;
}

class PhoneMenu : public testing::TestWithParam<Screen> {};

TEST_P(PhoneMenu, TheMenuGrowsLikeTheHudWithEveryButtonThumbSizedAndOnTheScreen) {
    const Screen& screen = GetParam();
    test::MenuScene m;
    m.Start();
    UiSystem& ui = m.t.engine.service<UiSystem>();
    ui.SetPointsPerReference(screen.pointsPerReference);
    m.t.Frames(1);
    float grown = ui.RestingRect(*m.Obj("PlayButton")).width / 300;
    EXPECT_NEAR(grown, ui.metrics().scale, 0.005f) << "the menu's canvas grows as far as the screen asks";
    int buttons = 0;
    for (const auto& object : m.t.engine.objects()) {
        if (!object->GetComponent<Button>()) continue;
        Rect r = ui.RestingRect(*object);
        if (Backdrop(r)) continue;
        ++buttons;
        EXPECT_GE(r.width, kThumb * ui.metrics().scale - 0.01f) << object->name << " at " << screen.name;
        EXPECT_GE(r.height, kThumb * ui.metrics().scale - 0.01f) << object->name << " at " << screen.name;
        EXPECT_TRUE(OnScreen(r)) << object->name << " at " << screen.name << ": " << r.x << ", " << r.y
                                 << ", " << r.width << " x " << r.height;
    }
    EXPECT_GT(buttons, 30) << "the menu's, the level selection's, the garage's and the settings' buttons";
    // The progress badge in the top left corner stays clear of the titles and of the top banner's slot.
    Rect badge = ui.RestingRect(*m.Obj("ProgressBadge"));
    AdSize size = AdSize::Banner();
    Rect banner{(UiSystem::kReferenceWidth - static_cast<float>(size.width)) / 2, 0,
                static_cast<float>(size.width), static_cast<float>(size.height)};
    EXPECT_FALSE(Overlap(badge, banner)) << screen.name;
    for (const char* title : {"Title", "LevelSelectionTitle"})
        EXPECT_FALSE(Overlap(badge, ui.RestingRect(*m.Obj(title)))) << title << " at " << screen.name;
}

TEST_P(PhoneMenu, TheGaragesButtonsAndTextsLieApartAndItsPictureCoversItsFrame) {
    const Screen& screen = GetParam();
    test::MenuScene m;
    m.Start();
    UiSystem& ui = m.t.engine.service<UiSystem>();
    ui.SetPointsPerReference(screen.pointsPerReference);
    m.t.Frames(1);
    struct Element {
        std::string name;
        Rect rect;
    };
    std::vector<Element> elements;
    for (const auto& object : m.t.engine.objects()) {
        if (!Under(*object, "GaragePanel")) continue;
        Rect r = ui.RestingRect(*object);
        if (object->GetComponent<Button>() && !Backdrop(r)) elements.push_back({object->name, r});
        // A button's own label lies inside it, and a swatch's tank on its swatch: only the texts of the
        // panel itself count.
        if (object->GetComponent<Text>() && !object->GetComponent<Button>())
            elements.push_back({object->name, r});
    }
    ASSERT_GT(elements.size(), 15u);
    for (size_t i = 0; i < elements.size(); ++i) {
        EXPECT_TRUE(OnScreen(elements[i].rect)) << elements[i].name << " at " << screen.name;
        for (size_t j = i + 1; j < elements.size(); ++j)
            EXPECT_FALSE(Overlap(elements[i].rect, elements[j].rect))
                << elements[i].name << " and " << elements[j].name << " at " << screen.name;
    }
    // The stand's picture is drawn where its frame is laid out, in the frame's 8 : 5.
    Rect frame = ui.RestingRect(*m.Obj("GarageStandFrame"));
    EXPECT_NEAR(frame.width / frame.height, 1.6f, 0.01f);
    EXPECT_FALSE(Overlap(frame, ui.RestingRect(*m.Obj("GaragePaint"))));
    EXPECT_FALSE(Overlap(frame, ui.RestingRect(*m.Obj("GarageBackButton"))));
}

INSTANTIATE_TEST_SUITE_P(Screens, PhoneMenu, testing::ValuesIn(kScreens),
                         [](const testing::TestParamInfo<Screen>& p) { return std::to_string(p.index); });

class PhoneLevelEnd : public testing::TestWithParam<Screen> {};

// Level 1 laid out for `screen`: its interface as it stands after a frame at that size.
UiSystem& LevelOneOn(test::TestEngine& t, const Screen& screen) {
    test::LoadProjectScene(t.engine, 1);
    t.Frames(1);
    UiSystem& ui = t.engine.service<UiSystem>();
    ui.SetPointsPerReference(screen.pointsPerReference);
    t.Frames(1);
    return ui;
}

// The level's complete and failed panels open with the large banner (a medium rectangle in the top
// right corner, drawn at its own size whatever the interface's scale): they keep clear of it.
TEST_P(PhoneLevelEnd, TheCompleteAndFailedPanelsKeepClearOfTheLargeBanner) {
    const Screen& screen = GetParam();
    test::TestEngine t;
    UiSystem& ui = LevelOneOn(t, screen);
    AdSize size = AdSize::MediumRectangle();
    Rect banner{UiSystem::kReferenceWidth - static_cast<float>(size.width), 0, static_cast<float>(size.width),
                static_cast<float>(size.height)};
    for (const char* panel : {"LevelCompletePanel", "LevelFailedPanel"}) {
        GameObject* p = FindNamed(t.engine, panel);
        ASSERT_NE(p, nullptr) << panel;
        Rect r = ui.RestingRect(*p);
        EXPECT_FALSE(Overlap(r, banner))
            << panel << " at " << screen.name << ": right edge " << r.x + r.width;
        EXPECT_TRUE(OnScreen(r)) << panel << " at " << screen.name;
    }
    EXPECT_GT(ui.metrics().scale, screen.pointsPerReference < 0.9f ? 1.1f : 0.99f);
}

// A station's hold button comes up at the bottom, among the driving controls of either steering mode:
// it keeps clear of them, so that a thumb on it is not on the hand brake.
TEST_P(PhoneLevelEnd, AStationsHoldButtonKeepsClearOfTheDrivingControls) {
    const Screen& screen = GetParam();
    test::TestEngine t;
    UiSystem& ui = LevelOneOn(t, screen);
    for (const char* hold : {"OilButton", "DeliverButton", "MechanicButton", "EmptyButton"}) {
        Rect r = ui.RestingRect(*FindNamed(t.engine, hold));
        EXPECT_GE(r.height, kThumb) << hold;
        EXPECT_TRUE(OnScreen(r)) << hold << " at " << screen.name;
        for (const char* control : {"steering", "LeftButton", "RightButton", "AccelPedal", "BrakePedal",
                                    "HandBrakeButton", "BoostButton", "HornButton"})
            EXPECT_FALSE(Overlap(r, ui.RestingRect(*FindNamed(t.engine, control))))
                << hold << " and " << control << " at " << screen.name;
    }
}

// A station's messages come up at the top, beside the oil gauge and the deliveries in the top left
// corner: they keep clear of them.
TEST_P(PhoneLevelEnd, AStationsMessagesKeepClearOfTheGauges) {
    const Screen& screen = GetParam();
    test::TestEngine t;
    UiSystem& ui = LevelOneOn(t, screen);
    Rect status = ui.RestingRect(*FindNamed(t.engine, "StatusBack"));
    for (const char* message : {"FillMessageBack", "DeliveredMessageBack", "Isfull", "Petroltext"}) {
        Rect r = ui.RestingRect(*FindNamed(t.engine, message));
        EXPECT_FALSE(Overlap(r, status)) << message << " at " << screen.name;
        EXPECT_TRUE(OnScreen(r)) << message << " at " << screen.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, PhoneLevelEnd, testing::ValuesIn(kScreens),
                         [](const testing::TestParamInfo<Screen>& p) { return std::to_string(p.index); });

} // namespace
} // namespace tk
