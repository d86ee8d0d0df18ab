#pragma once
// The headless game: no window, no sound device, frames at a fixed frame time as fast as the machine
// runs, an input script in, a trace out. Tests, bots, replays and benchmarks run the game this way.

#include <iosfwd>
#include <string>

#include "platform/headless/CommandLine.h"

namespace tk {

/// The project's scenes folder, found beside the executable or in the source tree.
std::string DefaultScenesDirectory();

/// Runs the game headless; returns the exit code (0 normal end, 2 bad arguments, script or scene).
int RunHeadless(const RunOptions& options, std::ostream& err);

/// Checks build.json and every scene; prints every problem; returns 1 when there is any error.
int RunSceneCheck(const RunOptions& options, std::ostream& out);

} // namespace tk
