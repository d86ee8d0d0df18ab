// The opening tutorial as the project's level 1 builds it: it names the controls of the way the player
// drives, any key or a tap anywhere closes it once it is open (and the key goes on to drive), and
// "Don't show again" is kept per level, which then starts with game time running.

#include <gtest/gtest.h>

#include "game/hud/TutorialPanel.h"
#include "game/menu/StoredKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/services/Application.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTween.h"
#include "support/ProjectScenes.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

using namespace test;

struct LevelStart {
    explicit LevelStart(int level = 1, const char* platform = "") {
        if (*platform) t.engine.service<Application>().SetPlatformName(platform);
        LoadProjectScene(t.engine, level);
        t.Seconds(2); // open and at rest
    }
    GameObject& Obj(const std::string& name) const { return *FindNamed(t.engine, name); }
    bool TutorialOpen() const {
        const GameObject& panel = Obj("TutorialPanel");
        return panel.activeInHierarchy() && panel.GetComponent<UiTween>()->isOpen;
    }
    void Tap(const std::string& name, Vector2 at = {}) {
        t.engine.input().QueuePointer({true, name, at, 0});
        t.engine.input().QueuePointer({false, name, at, 0});
        t.Frames(2);
    }
    TestEngine t;
};

TEST(TutorialPanel, NamesTheControlsOfTheWayThePlayerDrives) {
    struct Case {
        const char* platform;
        const char* mentions;
    };
    for (Case c : {Case{"LinuxPlayer", "W drives"}, Case{"Android", "Hold GO"}}) {
        LevelStart l(1, c.platform);
        ASSERT_TRUE(l.TutorialOpen());
        const std::string& text = l.Obj("TutorialText").GetComponent<Text>()->text();
        EXPECT_NE(text.find(c.mentions), std::string::npos) << c.platform << ": " << text;
        EXPECT_NE(text.find("BOOST"), std::string::npos) << "BOOST explained where it first appears";
    }
}

TEST(TutorialPanel, AnyKeyClosesItAndTheKeyGoesOnToDrive) {
    LevelStart l;
    ASSERT_TRUE(l.TutorialOpen());
    EXPECT_EQ(l.t.engine.time().timeScale(), 0);
    l.t.engine.input().QueueKey(Key::W, true);
    l.t.Frames(2);
    EXPECT_FALSE(l.TutorialOpen());
    EXPECT_EQ(l.t.engine.time().timeScale(), 1);
    float z = l.Obj("OilTruck").transform().position().z;
    l.t.Seconds(2);
    EXPECT_GT(l.Obj("OilTruck").transform().position().z, z + 1) << "W, held, drives the truck";
}

TEST(TutorialPanel, ATapAnywhereClosesIt) {
    LevelStart l;
    ASSERT_TRUE(l.TutorialOpen());
    l.Tap("", {60, 60}); // on the dimmed game, no button there
    EXPECT_FALSE(l.TutorialOpen());
    EXPECT_EQ(l.t.engine.time().timeScale(), 1);
}

TEST(TutorialPanel, AFingerThatClosesItOnThePedalDrivesOn) {
    LevelStart l;
    ASSERT_TRUE(l.TutorialOpen());
    Vector2 pedal = l.t.engine.service<UiSystem>().RestingRect(l.Obj("AccelPedal")).center();
    l.t.engine.input().SetHeld(1, pedal);
    l.t.engine.input().QueuePointer({true, "", pedal, 1});
    l.t.Frames(3);
    EXPECT_FALSE(l.TutorialOpen());
    float z = l.Obj("OilTruck").transform().position().z;
    l.t.Seconds(2);
    EXPECT_GT(l.Obj("OilTruck").transform().position().z, z + 1) << "the held finger presses GO";
    l.t.engine.input().ReleaseHeld(1);
    l.t.engine.input().QueuePointer({false, "", pedal, 1});
    l.t.Frames(1);
}

TEST(TutorialPanel, DontShowAgainIsKeptPerLevelAndThatLevelStartsRunning) {
    {
        LevelStart l;
        l.Tap("TutorialDontShowButton");
        EXPECT_TRUE(l.TutorialOpen()) << "the toggle does not close it";
        EXPECT_EQ(l.Obj("TutorialDontShowButton").GetComponentInChildren<Text>()->text(),
                  "[x] Don't show again");
        EXPECT_EQ(l.t.engine.store().getInt(StoredKeys::TutorialOff(1), 0), 1);
        l.Tap("DontShowAgainCheck-no-such-button"); // a stray named tap changes nothing
        EXPECT_TRUE(l.TutorialOpen());

        // The next start of level 1 in the same store: no tutorial, game time running; level 2 keeps its.
        LoadProjectScene(l.t.engine, 1);
        l.t.Seconds(2);
        EXPECT_FALSE(l.TutorialOpen());
        EXPECT_EQ(l.t.engine.time().timeScale(), 1);
        LoadProjectScene(l.t.engine, 2);
        l.t.Seconds(2);
        EXPECT_TRUE(l.TutorialOpen());
    }
}

} // namespace
} // namespace tk
