#pragma once
// The game in a window: the shared session set-up, then one engine tick per displayed frame with the
// real frame time, input from SDL, drawing through the GL renderer, full screen on request or F11.

#include <iosfwd>
#include <string>

#include "platform/headless/CommandLine.h"
#include "platform/headless/GameHooks.h"

namespace tk {

/// Exit code when there is no display to open a window on.
inline constexpr int kNoDisplayExitCode = 3;

/// Runs the game with its `hooks` in a window until it quits or the window closes; returns the exit code (0
/// normal, 1 the window or a screenshot failed, 2 bad input, kNoDisplayExitCode without a display, after one
/// line on `err` that names the headless and screenshot commands). `program` is argv[0].
int RunWindow(const RunOptions& options, const GameHooks& hooks, std::ostream& err,
              const std::string& program);

} // namespace tk
