// The driving bot on each of the ten levels: it completes the level from its start within the level's
// par time (docs/levels.md) plus a margin, with the level-complete panel, the "maxLevels" write and
// the analytics event; driving straight to the stations out of their order completes nothing, since a
// station opens only once the one before it has done its job; and from a fresh start it plays the ten
// levels one after another through the menu.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/scene_io/Json.h"
#include "support/ScriptedRun.h"

namespace tk {
namespace {

using namespace test;

struct BotLevel {
    int scene;
    double par; ///< game seconds of the bot's run, from its start to the level-complete panel
    std::vector<std::string> shortcut; ///< stations that open later, driven to straight from the start
};

void PrintTo(const BotLevel& level, std::ostream* os) {
    *os << "level " << level.scene;
}

const std::vector<BotLevel>& BotLevels() {
    static const std::vector<BotLevel> levels = {
        {1, 56.7, {"MechanicStation", "DeliveryStation"}},
        {2, 115.8, {"MechanicStation", "DeliveryStationEast", "DeliveryStationSouth"}},
        {3, 186.1, {"DeliveryStationTown", "DeliveryStationDocks"}},
        {4, 254.1, {"DeliveryStationMarket", "DeliveryStationEast", "DeliveryStationNorth"}},
        {5, 213.3, {"DeliveryStationWest", "DeliveryStationNorth", "DeliveryStationEast"}},
        {6, 243.4, {"DeliveryStationSouth", "DeliveryStationWest"}},
        {7, 365.4, {"MechanicStation", "EmptyStation", "DeliveryStation"}},
        {8, 265.8, {"MechanicStation", "EmptyStation", "DeliveryStationQuay"}},
        {9, 245.9, {"DeliveryStationTown", "DeliveryStationWest", "DeliveryStationField"}},
        {10, 261.3, {"MechanicStation", "EmptyStation", "DeliveryStationSouth"}},
    };
    return levels;
}

int Count(const ScriptedRun& r, const std::string& kind, const char* key, const std::string& value) {
    int n = 0;
    for (const Value& e : r.events)
        n += Str(e, "kind") == kind && Str(e, key) == value;
    return n;
}

/// Where the level's station `name` stands (x, z), read from its scene's stations prefab: the pad
/// sits at the origin of its site.
std::pair<double, double> StationAt(int scene, const std::string& name) {
    char file[32];
    std::snprintf(file, sizeof file, "/level%02d.json", scene);
    std::string text;
    JsonError error;
    EXPECT_TRUE(ReadTextFile(SourcePath("scenes") + file, text));
    std::optional<Value> level = ParseJson(text, error);
    std::string prefab;
    for (const Value& o : level->find("objects")->items())
        if (o.find("id") && o.find("id")->asString() == "stations") prefab = o.find("prefab")->asString();
    EXPECT_TRUE(ReadTextFile(SourcePath("scenes") + "/prefabs/" + prefab + ".json", text));
    std::optional<Value> stations = ParseJson(text, error);
    std::string site;
    for (const Value& o : stations->find("objects")->items())
        if (o.find("name")->asString() == name) site = o.find("parent")->asString();
    for (const Value& o : stations->find("objects")->items())
        if (o.find("id")->asString() == site) {
            const Value& p = *o.find("transform")->find("position");
            return {p.items()[0].asNumber(), p.items()[2].asNumber()};
        }
    ADD_FAILURE() << "no station " << name << " in level " << scene;
    return {0, 0};
}

class BotPlays : public testing::TestWithParam<BotLevel> {};

TEST_P(BotPlays, TheLevelToItsCompletionWithinItsParTime) {
    const BotLevel& level = GetParam();
    TempDir dir;
    std::string scene = std::to_string(level.scene);
    ScriptedRun r =
        Play(dir, "", {"--scene", scene, "--bot", "--until", std::to_string(level.par * 1.25 + 10)});
    ASSERT_EQ(r.game.exitCode, 0) << r.game.err;
    ExpectNoErrorsOrWarnings(r);
    int complete = Find(r.events, 0, Is("tween", "object", "LevelCompletePanel"));
    ASSERT_GE(complete, 0) << "not completed within par + 25 % + 10 s";
    EXPECT_LE(Num(r.events[complete], "t"), level.par * 1.1 + 5) << "par " << level.par;
    EXPECT_EQ(Count(r, "tween", "object", "LevelFailedPanel"), 0);
    // Play unlocks up to ten levels: the last one unlocks nothing more.
    int stored = Find(r.events, static_cast<size_t>(complete), Is("store", "key", "maxLevels"));
    if (level.scene < 10) {
        ASSERT_GE(stored, 0);
        EXPECT_EQ(Num(r.events[stored], "value"), level.scene + 1);
    } else {
        EXPECT_EQ(stored, -1);
    }
    EXPECT_GE(Find(r.events, static_cast<size_t>(complete),
                   Is("analytics", "name", "LevelProgression:Level" + scene + "Level Complete")),
              0);
    EXPECT_NE(r.game.err.find("bot: scene " + scene + ": complete"), std::string::npos) << r.game.err;
}

TEST_P(BotPlays, StraightToTheStationsOutOfOrderCompletesNothing) {
    const BotLevel& level = GetParam();
    TempDir dir;
    std::string script = R"({"t": 2.0, "tap": "CloseTutorialButton"}
)";
    for (const std::string& station : level.shortcut) {
        auto [x, z] = StationAt(level.scene, station);
        script += R"({"t": 2.5, "driveTo": [)" + std::to_string(x) + ", " + std::to_string(z) + "]}\n";
    }
    // Long enough to drive over every closed pad of the level's map, however far apart.
    ScriptedRun r = Play(dir, script,
                         {"--scene", std::to_string(level.scene), "--until", std::to_string(std::max(150.0, level.par * 1.5))});
    ASSERT_EQ(r.game.exitCode, 0) << r.game.err;
    EXPECT_EQ(Count(r, "bot", "event", "arrived"), static_cast<int>(level.shortcut.size()))
        << "the truck drove over every closed pad";
    for (const std::string& station : level.shortcut)
        EXPECT_EQ(Count(r, "station", "object", station), 0) << station << " is closed: it takes no truck";
    EXPECT_EQ(Count(r, "tween", "object", "LevelCompletePanel"), 0);
    EXPECT_EQ(Find(r.events, 0, Is("store", "key", "maxLevels")), -1);
}

TEST(BotPlaysAllLevels, FromAFreshStartThroughTheMenuToTenUnlockedLevels) {
    TempDir dir;
    ScriptedRun r = Play(dir, "", {"--scene", "0", "--bot-levels"});
    ASSERT_EQ(r.game.exitCode, 0) << r.game.err;
    ExpectNoErrorsOrWarnings(r);
    std::vector<std::string> completed;
    std::vector<double> unlocked;
    for (const Value& e : r.events) {
        if (Str(e, "kind") == "analytics" && Str(e, "name").ends_with("Level Complete"))
            completed.push_back(Str(e, "name"));
        if (Str(e, "kind") == "store" && Str(e, "key") == "maxLevels") unlocked.push_back(Num(e, "value"));
    }
    std::vector<std::string> inOrder;
    for (int n = 1; n <= 10; ++n)
        inOrder.push_back("LevelProgression:Level" + std::to_string(n) + "Level Complete");
    EXPECT_EQ(completed, inOrder) << "each level once, one after another";
    EXPECT_EQ(unlocked, (std::vector<double>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(Count(r, "tween", "object", "LevelFailedPanel"), 0);
    // Next leads back to the level selection each time; the last one shows ten buttons to press.
    int lastMenu = -1;
    for (size_t i = 0; i < r.events.size(); ++i)
        if (Str(r.events[i], "kind") == "scene" && Num(r.events[i], "index") == 0)
            lastMenu = static_cast<int>(i);
    ASSERT_GE(lastMenu, 0);
    for (int n = 1; n <= 10; ++n)
        EXPECT_GE(Find(r.events, static_cast<size_t>(lastMenu),
                       [&](const Value& e) {
                           return Str(e, "kind") == "interactable" &&
                                  Str(e, "object") == "Level" + std::to_string(n) + "Button" &&
                                  e.find("value") && e.find("value")->asBool();
                       }),
                  0)
            << "Level" << n << "Button";
    EXPECT_GE(Count(r, "active", "object", "LevelSelectionPanel"), 10);
}

INSTANTIATE_TEST_SUITE_P(Ten, BotPlays, testing::ValuesIn(BotLevels()),
                         [](const testing::TestParamInfo<BotLevel>& p) {
                             return "Level" + std::to_string(p.param.scene);
                         });

} // namespace
} // namespace tk
