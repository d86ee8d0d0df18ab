#pragma once
// The game's own invariants for the monkey (tanker-run --monkey), which the program hands the runner.

#include <vector>

#include "platform/checks/MonkeyWatch.h"

namespace tk {

/// A level ends at most once between scene loads; the unlocked-level count never goes down nor past
/// the menu's level buttons.
[[nodiscard]] std::vector<MonkeyWatchFactory> GameWatches();

} // namespace tk
