#pragma once
// What a game hands the runners (headless, window, page), filled in by the program that links the
// game (app/): the parts of a run that know the game, behind the platform's own interfaces. A run
// with empty hooks plays the scenes with the engine's checks alone.

#include <vector>

#include "platform/checks/MonkeyWatch.h"

namespace tk {

struct GameHooks {
    /// The game's own invariants, checked after every frame of a monkey run beside the engine's.
    std::vector<MonkeyWatchFactory> watches;
};

} // namespace tk
