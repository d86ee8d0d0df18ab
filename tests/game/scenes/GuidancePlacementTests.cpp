// Every guidance panel of every level, opened as the truck enters its zone, is in the clear: nothing
// else the interface draws at that moment (the goal line, the radar, the buttons, the gauges) overlaps
// it, on a 16:9 screen of 1024 x 576 and on a phone of 844 x 390 held in landscape, where the
// interface is drawn larger about its anchors.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/level/TriggerActionScript.h"
#include "game/level/TriggerActionScript_Old.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "support/ProjectScenes.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

using namespace test;

struct Screen {
    const char* name;
    float pointsPerReference; ///< window points per reference pixel of the 16:9 game area
};

// 1024 x 576: one point a reference pixel. 844 x 390: the game area is 390 points high.
constexpr Screen kScreens[] = {{"1024x576", 1.0f}, {"844x390", 390.0f / 576.0f}};

bool Under(const GameObject* o, const GameObject& root) {
    for (; o; o = o->transform().parent())
        if (o == &root) return true;
    return false;
}

bool Overlap(const Rect& a, const Rect& b) {
    const float margin = 1; // touching edges do not cover
    return a.x + margin < b.x + b.width && b.x + margin < a.x + a.width && a.y + margin < b.y + b.height &&
           b.y + margin < a.y + a.height;
}

class GuidancePlacement : public testing::TestWithParam<int> {};

TEST_P(GuidancePlacement, EveryGuidancePanelIsInTheClearOnBothScreens) {
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        TestEngine t;
        ASSERT_EQ(LoadProjectScene(t.engine, GetParam()).size(), 0u);
        UiSystem& ui = t.engine.service<UiSystem>();
        ui.SetPointsPerReference(screen.pointsPerReference);
        t.Seconds(4); // the level's tutorial open
        FindNamed(t.engine, "CloseTutorialButton")->GetComponent<Button>()->Click();
        t.Seconds(1);
        ASSERT_FALSE(FindNamed(t.engine, "TutorialPanel")->activeInHierarchy()) << "the tutorial closed";
        GameObject* truck = FindNamed(t.engine, "OilTruck");
        ASSERT_NE(truck, nullptr);
        Ref<Collider> body = truck->GetComponent<Collider>();
        ASSERT_TRUE(body);

        // The zones with guidance panels, entered one at a time as the truck meets them.
        std::vector<std::pair<Component*, GameObject*>> zones;
        for (const auto& o : t.engine.objects()) {
            // (A drive-through pad's zone points at its pad, not at a panel.)
            if (auto z = o->GetComponent<TriggerActionScript>();
                z && z->PointUI && z->PointUI->GetComponent<RectTransform>())
                zones.emplace_back(z.get(), z->PointUI.get());
            if (auto z = o->GetComponent<TriggerActionScript_Old>();
                z && z->PointUI && z->PointUI->GetComponent<RectTransform>())
                zones.emplace_back(z.get(), z->PointUI.get());
        }
        int opened = 0;
        for (auto [zone, panel] : zones) {
            zone->OnTriggerEnter(*body);
            t.Seconds(1); // its opening tween done
            if (!panel->activeInHierarchy()) continue;
            ++opened;
            Rect mine = ui.ScreenRect(*panel);
            EXPECT_GE(mine.x, 0) << panel->name;
            EXPECT_GE(mine.y, 0) << panel->name;
            EXPECT_LE(mine.x + mine.width, UiSystem::kReferenceWidth / ui.metrics().scale + 0.5f)
                << panel->name;
            EXPECT_LE(mine.y + mine.height, UiSystem::kReferenceHeight / ui.metrics().scale + 0.5f)
                << panel->name;
            std::vector<UiDrawItem> items;
            ui.CollectDrawList(items);
            for (const UiDrawItem& item : items) {
                if (Under(item.object, *panel) || item.alpha < 0.05f || item.rect.width <= 0) continue;
                EXPECT_FALSE(Overlap(item.rect, mine))
                    << panel->name << " of " << zone->gameObject().name << " and " << item.object->name
                    << " at " << item.rect.x << ", " << item.rect.y << " (" << item.rect.width << " x "
                    << item.rect.height << ")";
            }
            zone->OnTriggerExit(*body);
            t.Seconds(1);
        }
        EXPECT_EQ(opened, static_cast<int>(zones.size())) << "every zone's panel opened";
    }
}

INSTANTIATE_TEST_SUITE_P(Ten, GuidancePlacement, testing::Range(1, 11),
                         [](const testing::TestParamInfo<int>& p) {
                             return "Level" + std::to_string(p.param);
                         });

} // namespace
} // namespace tk
