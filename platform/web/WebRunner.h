#pragma once
// The game in a browser page: the same session and window frame as the desktop, with the frame
// loop handed to the browser's animation-frame callback (nothing may block), the store synced to
// IndexedDB after every write, addresses opened in a new tab, tilt from the device's orientation,
// and the game's log on the page's console.

#include <iosfwd>

#include "platform/headless/CommandLine.h"
#include "platform/headless/GameHooks.h"

namespace tk {

/// Sets the game up with its `hooks` and hands its frames to the browser; returns only on a set-up failure
/// (with the exit code: 1 no canvas or context, 2 bad input), after writing the reason to `err`.
int RunWeb(const RunOptions& options, const GameHooks& hooks, std::ostream& err);

} // namespace tk
