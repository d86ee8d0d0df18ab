#pragma once
// The headless game: no window, no sound device, frames at a fixed frame time as fast as the machine
// runs, an input script in, a trace out. Tests, bots, replays and benchmarks run the game this way.
// Screenshots render just their own frames, offscreen, through a renderer the program supplies.

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "platform/headless/CommandLine.h"
#include "platform/headless/GameHooks.h"

namespace tk {

class RenderBackend;

/// Makes an offscreen renderer for screenshots; null with a reason when none can be made.
using OffscreenFactory = std::function<std::unique_ptr<RenderBackend>(std::string& error)>;

/// The project's scenes folder, found beside the executable or in the source tree.
std::string DefaultScenesDirectory();
/// The project's assets folder (fonts/, sounds/), found the same way.
std::string DefaultAssetsDirectory();

/// Runs the game headless with the game's `hooks`; returns the exit code (0 normal end, 1 a screenshot
/// failed or was not reached, 2 bad arguments, script or scene). Without `offscreen` no screenshot can
/// be taken.
int RunHeadless(const RunOptions& options, const GameHooks& hooks, std::ostream& err,
                const OffscreenFactory& offscreen = {});

/// Checks build.json and every scene; prints every problem; returns 1 when there is any error.
int RunSceneCheck(const RunOptions& options, std::ostream& out);

} // namespace tk
