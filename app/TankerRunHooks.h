#pragma once
// The game's parts that the runners reach through the platform's interfaces: its bot player and
// goals, its truck for --trace-truck, its monkey watches. The desktop program and the page share them.

#include "platform/headless/GameHooks.h"

namespace tk {

[[nodiscard]] GameHooks TankerRunHooks();

} // namespace tk
