#pragma once
// What the game's bot player plays for (--bot-goal): the level to its completion, one of the level's
// failure routes, or a tour of its roads with no end of its own.

#include <string>
#include <string_view>
#include <vector>

namespace tk {

enum class BotGoal {
    Complete,   ///< the stations in the order the level needs, to the level-complete panel
    Explode,    ///< fill up, then drive to the mechanic with oil on board
    Dry,        ///< fill up, then park and let a leak run the tank dry
    Clock,      ///< park and wait out the level clock
    Pedestrian, ///< drive round the junctions and run over the first marked pedestrian that comes near
    Roam        ///< drive round the junctions, serving nothing, until the run or the level's clock ends
};

/// The goal named `name` ("complete", "explode", "dry", "clock", "pedestrian", "roam"); false if
/// unknown.
bool ParseBotGoal(std::string_view name, BotGoal& out);
[[nodiscard]] const char* BotGoalName(BotGoal goal);
/// Every goal's name, the default (complete) first.
[[nodiscard]] const std::vector<std::string>& BotGoalNames();

} // namespace tk
