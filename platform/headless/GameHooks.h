#pragma once
// What a game hands the runners (headless, window, page), filled in by the program that links the
// game (app/): the parts of a run that know the game, behind the platform's own interfaces. A run
// with empty hooks plays the scenes with the engine alone: no bot player, no vehicle samples, the
// engine's checks only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/bot/BotPlayer.h"
#include "platform/checks/MonkeyWatch.h"

namespace tk {

class Engine;
class GameObject;

struct GameHooks {
    /// Makes the game's player for the driving bot: toward `goal` (one of botGoals, "" for the
    /// first), and with `throughMenus` level after level from the menu (--bot-levels).
    std::function<std::unique_ptr<BotPlayer>(Engine& engine, const std::string& goal, bool throughMenus)>
        botPlayer;
    /// The goals --bot-goal accepts, the default first.
    std::vector<std::string> botGoals;
    /// The object the player drives, sampled by --trace-truck; null when there is none.
    std::function<GameObject*(const Engine& engine)> vehicle;
    /// The game's own invariants, checked after every frame of a monkey run beside the engine's.
    std::vector<MonkeyWatchFactory> watches;
    /// Input script lines (the runner's script format, times from the level's load) that take a
    /// level from its start to its play as a player would (closing what holds it paused): a
    /// benchmark of level frames plays them, so that the frames it times are frames of play.
    std::string levelStartScript;
};

} // namespace tk
