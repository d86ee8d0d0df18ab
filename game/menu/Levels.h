#pragma once
// How many levels the game has: the menu's level buttons, and the last level play unlocks.

namespace tk {

inline constexpr int kLevelCount = 10;

} // namespace tk
