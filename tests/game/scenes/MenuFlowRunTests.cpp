// Scripted headless runs of the menu flows across scenes: the splash, Play, level selection, a level
// and back, the rate-us offer once per run, the main-menu button and the exit prompt in every scene.

#include <gtest/gtest.h>

#include "support/ScriptedRun.h"

namespace tk {
namespace {

using namespace test;

// Keeps trace order and repeats, so comparing the result with a full list checks the sequence and
// the number of events as well as their names.
std::vector<std::string> Names(const std::vector<Value>& events, const std::string& kind, const char* key) {
    std::vector<std::string> out;
    for (const Value& e : OfKind(events, kind))
        out.push_back(Str(e, key));
    return out;
}

// A negative index, the not-found result the tests compare against as -1, becomes time -1 instead
// of an out-of-range access, so a missing event fails the comparison with its expected time.
double TimeOf(const std::vector<Value>& ev, int index) {
    return index < 0 ? -1 : Num(ev[static_cast<size_t>(index)], "t");
}

// Matches only an "active" event whose value is the boolean true, so hiding the same object is
// passed over. The capture by copy lets the predicate outlive the string it was built from.
std::function<bool(const Value&)> Shown(const std::string& object) {
    return [=](const Value& e) {
        return Str(e, "kind") == "active" && Str(e, "object") == object && e.find("value") &&
               e.find("value")->isBool() && e.find("value")->asBool();
    };
}

std::function<bool(const Value&)> SceneLoaded(int index) {
    return [=](const Value& e) { return Str(e, "kind") == "scene" && Num(e, "index") == index; };
}

// An event without "open" matches neither direction; the presence check must come before asBool,
// because it guards the pointer that find returns.
std::function<bool(const Value&)> Tween(const std::string& object, bool open) {
    return [=](const Value& e) {
        return Str(e, "kind") == "tween" && Str(e, "object") == object && e.find("open") &&
               e.find("open")->asBool() == open;
    };
}

TEST(MenuFlowRun, FreshStartThroughLevelOneBackToLevelSelectionWithTwoLevelsOpen) {
    TempDir dir;
    ScriptedRun r =
        Play(dir, MenuToLevel1("ConsentAccept") + CompleteLevel1Then("NextButton"), {"--until", "33"});
    ASSERT_EQ(r.game.exitCode, 0) << r.game.err;
    const auto& ev = r.events;
    ExpectNoErrorsOrWarnings(r);

    std::vector<double> scenes;
    for (const Value& e : OfKind(ev, "scene"))
        scenes.push_back(Num(e, "index"));
    // The first 0 is the menu the run starts in, so two scene changes follow: into the level and
    // back.
    EXPECT_EQ(scenes, (std::vector<double>{0, 1, 0}));

    // The splash: game time runs from the consent answer (0.52 s) and stands still for the start-up
    // video (1.52 s to its skip at 2.02 s): 5 s of game time end at 6.02 s.
    int mainMenu = Find(ev, 0, Shown("Mainmenu"));
    EXPECT_NEAR(TimeOf(ev, mainMenu), 6.02, 0.03);
    int splashOut = Find(ev, 0, Tween("LoadingPanel", false));
    // Both times would be equal if neither event existed; the absolute check on mainMenu just
    // before rules that out.
    EXPECT_NEAR(TimeOf(ev, splashOut), TimeOf(ev, mainMenu), 0.001);
    // Play at 7.0 s; level selection 7 s plus the 0.5 s fade later.
    int selection = Find(ev, 0, Shown("LevelSelectionPanel"));
    // The expected time is 14.52 s: a tap scripted at 7.0 s is counted from 7.02 s, then come 7 s
    // of waiting and 0.5 s of fade.
    EXPECT_NEAR(TimeOf(ev, selection), 7.02 + 7.5, 0.03);
    // The level button at 15 s; the level 8 s later.
    int level = Find(ev, 0, SceneLoaded(1));
    EXPECT_NEAR(TimeOf(ev, level), 15.02 + 8, 0.03);

    EXPECT_EQ(
        Names(ev, "analytics", "name"),
        (std::vector<std::string>{"MainMenu Started", "MainMenu Play Clicked", "CurrentLevel:1Started",
                                  "LevelProgression:Level1Started", "LevelProgression:Level1Level Complete",
                                  "LevelDesignEvents:Level1NextLevelCAll", "MainMenu Started"}));
    // Finds the first write of maxLevels; its value 2 means that completing level 1 has opened
    // level 2.
    int stored = Find(ev, 0, Is("store", "key", "maxLevels"));
    ASSERT_GE(stored, 0);
    EXPECT_EQ(Num(ev[stored], "value"), 2);

    // The ad requests of the placements: the menu's banner (controller start, then the splash), the
    // interstitial as the level loads, the end panel's interstitial and large banner, hiding for the
    // next level, the menu's banner again.
    std::vector<std::string> ads;
    // Hide and close requests are dropped, so the list holds the remaining operations in order.
    // The position is appended to large banners to tell the end panel's "top_right" from the
    // menu's "top".
    for (const Value& e : OfKind(ev, "adskit")) {
        std::string op = Str(e, "op");
        if (op == "show_large_banner") op += ":" + Str(e, "position");
        if (op != "hide_banner" && op != "hide_large_banner" && op != "close") ads.push_back(op);
    }
    EXPECT_EQ(ads, (std::vector<std::string>{"init", "show_large_banner:top", "show_large_banner:top",
                                             "show_interstitial", "show_interstitial",
                                             "show_large_banner:top_right", "show_large_banner:top"}));

    // Back in the menu: straight on level selection, two levels open, no rate-us offer at 2.
    int menu = Find(ev, static_cast<size_t>(level), SceneLoaded(0));
    // The search began at the level's load, so this is the return to the menu and not the first
    // start. The assertion also keeps a -1 from being cast to a huge start index for the loop and
    // searches below.
    ASSERT_GE(menu, 0);
    std::vector<std::string> unlocked;
    // Collects the level buttons made interactable from the return onwards; exact equality means a
    // third unlocked button, or a repeated event, would fail.
    for (size_t i = static_cast<size_t>(menu); i < ev.size(); ++i)
        if (Str(ev[i], "kind") == "interactable" && ev[i].find("value")->asBool() &&
            Str(ev[i], "object").starts_with("Level"))
            unlocked.push_back(Str(ev[i], "object"));
    EXPECT_EQ(unlocked, (std::vector<std::string>{"Level1Button", "Level2Button"}));
    EXPECT_GE(Find(ev, static_cast<size_t>(menu), Shown("LevelSelectionPanel")), 0);
    EXPECT_EQ(Find(ev, static_cast<size_t>(menu), Tween("Rate_Us", true)), -1);
    EXPECT_EQ(Find(ev, static_cast<size_t>(menu), Tween("Title", true)), -1) << "no splash, no main menu";
}

TEST(MenuFlowRun, TheRateUsPanelComesAtThreeLevelsAndNotAgainAfterRate) {
    TempDir dir;
    // Level 2 through the controller (its button is still locked), completed twice: both of its
    // delivery points served at once.
    auto level2 =
        [](double t) {
            // Every time is relative to the start of the round. With t = 7 the level loads at 7,
            // the ad closes at 16, the tutorial at 17, both deliveries happen at 17.5, the second
            // ad closes at 20.5 and Next is tapped at 21.
            auto at = [t](double dt) { return std::to_string(t + dt); };
            return R"({"t": )" + at(0) + R"(, "call": "MenuController.LoadLevel", "arg": 2}
{"t": )" + at(9) + R"(, "tap": "AdClose"}
{"t": )" + at(10) + R"(, "tap": "CloseTutorialButton"}
{"t": )" + at(10.5) +
                   R"(, "call": "GameManager.Delpoint"}
{"t": )" + at(10.5) +
                   R"(, "call": "GameManager.Delpoint"}
{"t": )" + at(13.5) +
                   R"(, "tap": "AdClose"}
{"t": )" + at(14) + R"(, "tap": "NextButton"}
)";
        };
    // The rate tap at 25 s falls between the first round's last tap at 21 s and the second round's
    // start at 26 s. That round's last tap is at 40 s, which leaves 5 s for the menu to come back
    // before the run stops.
    ScriptedRun r = Play(dir, R"({"t": 0.5, "tap": "ConsentAccept"}
{"t": 2.5, "call": "VideoAdsSettings.SkipVideo"}
)" + level2(7) + R"({"t": 25.0, "tap": "RateNowButton"}
)" + level2(26) + "",
                         {"--until", "45"});
    ASSERT_EQ(r.game.exitCode, 0) << r.game.err;
    const auto& ev = r.events;
    ExpectNoErrorsOrWarnings(r);

    // Holds the trace index of every menu load: the start, the return after the first completion
    // and the return after the second. The later searches start from these to tell the visits
    // apart.
    auto menus = [&] {
        std::vector<int> out;
        for (size_t i = 0; i < ev.size(); ++i)
            if (SceneLoaded(0)(ev[i])) out.push_back(static_cast<int>(i));
        return out;
    }();
    ASSERT_EQ(menus.size(), 3u);
    EXPECT_GE(Find(ev, 0, Is("analytics", "name", "CurrentLevel:2Started")), 0);
    int offered = Find(ev, static_cast<size_t>(menus[1]), Tween("Rate_Us", true));
    ASSERT_GE(offered, 0);
    EXPECT_NEAR(TimeOf(ev, offered), TimeOf(ev, menus[1]), 0.05) << "at once, over level selection";
    // Each search starts at the event found before it, which proves the order: offer shown, store
    // address opened, panel closed.
    int url = Find(ev, static_cast<size_t>(offered), [](const Value& e) { return Str(e, "kind") == "url"; });
    ASSERT_GE(url, 0);
    EXPECT_EQ(Str(ev[url], "address"), "https://example.com/tanker-run/store");
    EXPECT_GE(Find(ev, static_cast<size_t>(url), Tween("Rate_Us", false)), 0);
    EXPECT_EQ(Find(ev, static_cast<size_t>(menus[2]), Tween("Rate_Us", true)), -1) << "not again in this run";
    std::vector<double> progress;
    for (const Value& e : OfKind(ev, "store"))
        if (Str(e, "key") == "maxLevels") progress.push_back(Num(e, "value"));
    // The single entry 3 comes from the first completion of level 2; a second write, even of the
    // same value, would make the lists differ.
    EXPECT_EQ(progress, std::vector<double>{3}) << "level 2 again stores nothing";
}

TEST(MenuFlowRun, TheMainMenuButtonOfALevelReplaysTheSplash) {
    TempDir dir;
    ScriptedRun r = Play(dir, MenuToLevel1("ConsentDecline") + CompleteLevel1Then("CompleteMenuButton"),
                         {"--until", "40"});
    ASSERT_EQ(r.game.exitCode, 0) << r.game.err;
    const auto& ev = r.events;
    ExpectNoErrorsOrWarnings(r);
    int level = Find(ev, 0, SceneLoaded(1));
    int menu = Find(ev, static_cast<size_t>(level), SceneLoaded(0));
    ASSERT_GE(menu, 0);
    // Takes the first time scale change after the menu loads, so a value other than 1 before it
    // would fail the test.
    int running =
        Find(ev, static_cast<size_t>(menu), [](const Value& e) { return Str(e, "kind") == "timescale"; });
    ASSERT_GE(running, 0);
    EXPECT_EQ(Num(ev[running], "value"), 1) << "the consent prompt lets game time run again";
    int mainMenu = Find(ev, static_cast<size_t>(menu), Shown("Mainmenu"));
    // Measured from the menu's load rather than from the run's start, so the check doesn't depend
    // on how long the level took.
    EXPECT_NEAR(TimeOf(ev, mainMenu) - TimeOf(ev, menu), 5.0, 0.05) << "the whole splash again";
    EXPECT_GE(Find(ev, static_cast<size_t>(mainMenu), Tween("PlayButton", true)), 0);
    EXPECT_EQ(Find(ev, static_cast<size_t>(menu), Shown("LevelSelectionPanel")), -1);
}

TEST(MenuFlowRun, BackOpensTheExitPromptInEverySceneAndQuitEndsTheRun) {
    TempDir dir;
    // In the menu the consent question is open, so no start-up video comes.
    ScriptedRun r = Play(dir, R"({"t": 1.8, "tap": "CloseTutorialButton"}
{"t": 2.0, "key": "Escape", "down": true}
{"t": 2.1, "key": "Escape", "down": false}
{"t": 2.5, "tap": "AdClose"}
{"t": 3.0, "tap": "ExitCloseButton"}
{"t": 4.0, "load": 0}
{"t": 5.0, "key": "Escape", "down": true}
{"t": 5.1, "key": "Escape", "down": false}
{"t": 5.2, "key": "Escape", "down": true}
{"t": 5.3, "key": "Escape", "down": false}
{"t": 5.5, "tap": "AdClose"}
{"t": 6.0, "tap": "ExitQuitButton"}
)",
                         {"--scene", "1", "--until", "20"});
    ASSERT_EQ(r.game.exitCode, 0) << r.game.err;
    const auto& ev = r.events;
    ExpectNoErrorsOrWarnings(r);
    std::vector<std::string> prompt;
    // The scene number is cast to int because to_string of a double would give "1.000000". One "0
    // open" for two presses in the menu shows that the second neither opens the prompt again nor
    // closes it.
    for (const Value& e : OfKind(ev, "tween"))
        if (Str(e, "object") == "ExitPanel")
            prompt.push_back(std::to_string(static_cast<int>(Num(e, "scene"))) +
                             (e.find("open")->asBool() ? " open" : " closed"));
    EXPECT_EQ(prompt, (std::vector<std::string>{"1 open", "1 closed", "0 open"}));
    int opened = Find(ev, 0, Tween("ExitPanel", true));
    // The first time scale change after the prompt opens must be 0, and the first after it closes
    // must be 1: the prompt pauses the level and closing it resumes play.
    int stopped =
        Find(ev, static_cast<size_t>(opened), [](const Value& e) { return Str(e, "kind") == "timescale"; });
    ASSERT_GE(stopped, 0);
    EXPECT_EQ(Num(ev[stopped], "value"), 0);
    int closed = Find(ev, 0, Tween("ExitPanel", false));
    int running =
        Find(ev, static_cast<size_t>(closed), [](const Value& e) { return Str(e, "kind") == "timescale"; });
    ASSERT_GE(running, 0);
    EXPECT_EQ(Num(ev[running], "value"), 1);
    int quit = Find(ev, 0, [](const Value& e) { return Str(e, "kind") == "quit"; });
    ASSERT_GE(quit, 0);
    EXPECT_NEAR(TimeOf(ev, quit), 6.0, 0.05);
    // The run was allowed to go on until 20 s, so a last event before 6.1 s shows that the quit
    // tap at 6.0 s ended it.
    EXPECT_LT(Num(ev.back(), "t"), 6.1) << "the run ends with the quit";
}

} // namespace
} // namespace tk
