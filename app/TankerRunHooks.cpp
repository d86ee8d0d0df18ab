#include "app/TankerRunHooks.h"

#include "game/bot/TankerPlayer.h"
#include "game/checks/GameWatches.h"
#include "game/level/PlayerTruck.h"

namespace tk {

GameHooks TankerRunHooks() {
    GameHooks hooks;
    hooks.botPlayer = [](Engine& engine, const std::string& goal, bool throughMenus) {
        return MakeTankerPlayer(engine, goal, throughMenus);
    };
    hooks.botGoals = BotGoalNames();
    hooks.vehicle = [](const Engine& engine) { return FindPlayerTruck(engine); };
    hooks.watches = GameWatches();
    // A level opens paused under its tutorial panel; its close button lets the play begin.
    hooks.levelStartScript = R"({"t": 2.5, "tap": "CloseTutorialButton"})"
                             "\n";
    return hooks;
}

} // namespace tk
