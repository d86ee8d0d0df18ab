// The stars in the real menu scene: each unlocked level's button shows its stars under its number, a
// locked one none, and the main menu the stars of all levels and the coins.

#include <string>

#include <gtest/gtest.h>

#include "game/menu/StoredKeys.h"
#include "game/progress/LevelStars.h"
#include "platform/ui/Text.h"
#include "support/MenuScene.h"

namespace tk {
namespace {

using test::MenuScene;

int GoldStars(const MenuScene& m, int level) {
    const LevelStars& row = *m.Obj("Level" + std::to_string(level) + "Button")->GetComponent<LevelStars>();
    int gold = 0;
    for (const Ref<Text>& star : row.stars)
        gold += star->color == row.earned;
    return gold;
}

TEST(MenuStars, UnlockedLevelsShowTheirStarsAndTheMenuTheirSum) {
    MenuScene m;
    KeyValueStore& store = m.t.engine.store();
    store.setInt(StoredKeys::kMaxLevels, 3);
    store.setInt(StoredKeys::Stars(1), 3);
    store.setInt(StoredKeys::Stars(2), 1);
    store.setInt(StoredKeys::Stars(9), 2); // a level played before its progress was lost: still counted
    store.setInt(StoredKeys::kCoins, 1234);
    m.Start();
    m.t.Seconds(MenuScene::kSplashSeconds + 2);
    EXPECT_EQ(m.Obj("ProgressStars")->GetComponent<Text>()->text(), "6 / 30");
    EXPECT_EQ(m.Obj("ProgressCoins")->GetComponent<Text>()->text(), "1234 coins");
    m.Press("PlayButton");
    m.t.Seconds(8 + MenuScene::kFadeSeconds);
    ASSERT_TRUE(m.Shown("LevelSelectionPanel"));
    const int gold[] = {3, 1, 0};
    for (int level = 1; level <= 3; ++level) {
        EXPECT_TRUE(m.Shown("Level" + std::to_string(level) + "Stars")) << level;
        EXPECT_EQ(GoldStars(m, level), gold[level - 1]) << level;
    }
    for (int level = 4; level <= 10; ++level)
        EXPECT_FALSE(m.Shown("Level" + std::to_string(level) + "Stars")) << level << " is locked";
    m.menu().RewardComplete(); // a rewarded video unlocks level 4 in the menu
    m.t.Frames(1);
    EXPECT_TRUE(m.Shown("Level4Stars"));
}

} // namespace
} // namespace tk
