/*
 * Converts bot goals to and from their lower-case names, with parsing and listing both walking one
 * table and taking each name from the same switch.
 */
#include "game/bot/BotGoal.h"

namespace tk {

namespace {
// Sets the order of BotGoalNames(); a goal left out here still has a name but is neither parsed
// nor listed.
constexpr BotGoal kGoals[] = {BotGoal::Complete, BotGoal::Explode,    BotGoal::Dry,
                              BotGoal::Clock,    BotGoal::Pedestrian, BotGoal::Roam};
} // namespace

// The match is exact and case-sensitive; out keeps its value when nothing matches.
bool ParseBotGoal(std::string_view name, BotGoal& out) {
    for (BotGoal g : kGoals)
        if (name == BotGoalName(g)) return out = g, true;
    return false;
}

const char* BotGoalName(BotGoal goal) {
    switch (goal) {
    case BotGoal::Complete:
        return "complete";
    case BotGoal::Explode:
        return "explode";
    case BotGoal::Dry:
        return "dry";
    case BotGoal::Clock:
        return "clock";
    case BotGoal::Pedestrian:
        return "pedestrian";
    case BotGoal::Roam:
        return "roam";
    }
    return "?";
}

const std::vector<std::string>& BotGoalNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (BotGoal g : kGoals)
            out.emplace_back(BotGoalName(g));
        return out;
    }();
    return names;
}

} // namespace tk
