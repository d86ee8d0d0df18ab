#pragma once
// The monkey: a headless run driven by seeded random input (taps at random points and on active
// elements, keys, axes, tilt, scene loads) that checks the engine's watches (EngineWatch.h) and the
// game's (GameHooks::watches) after every frame. Every action goes through the script player, and the actions
// are written as a script as they are sent, so that a failure replays with --headless --seed S --script FILE.

#include <memory>
#include <ostream>
#include <vector>

#include "platform/headless/CommandLine.h"
#include "platform/headless/GameHooks.h"

namespace tk {

/// Runs options.monkeyEvents random events from options.seed. 0 when every watch held to the end;
/// 1 with the failure and the replay command on `err`; 2 when the game could not start.
int RunMonkey(const RunOptions& options, const GameHooks& game, std::ostream& err);

} // namespace tk
