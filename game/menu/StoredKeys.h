#pragma once
// The game's keys in the key-value store, one list so every part uses the same strings. All hold
// 32-bit integers; each reader passes its own default.
//   maxLevels      unlocked levels (levels 1..maxLevels are playable)
//   Graphics       1 high quality, 0 low quality
//   setConsent     1 the player agreed to personalised ads, anything else not
//   bestTime<N>    level N's best completion, milliseconds of game time (absent: never completed)
//   stars<N>       the most stars level N has earned, 0..3
//   coins          the coins the player holds
//   upgradeEngine, upgradeBrakes, upgradeTank   the garage's steps fitted, 0..3
//   paint          the truck's paint scheme, an index into the garage's paints

#include <string>

namespace tk::StoredKeys {

inline constexpr const char* kMaxLevels = "maxLevels";
inline constexpr const char* kGraphics = "Graphics";
inline constexpr const char* kSetConsent = "setConsent";
inline constexpr const char* kCoins = "coins";
inline constexpr const char* kUpgradeEngine = "upgradeEngine";
inline constexpr const char* kUpgradeBrakes = "upgradeBrakes";
inline constexpr const char* kUpgradeTank = "upgradeTank";
inline constexpr const char* kPaint = "paint";

/// "bestTime3" for level 3.
inline std::string BestTime(int level) {
    return "bestTime" + std::to_string(level);
}
/// "stars3" for level 3.
inline std::string Stars(int level) {
    return "stars" + std::to_string(level);
}

} // namespace tk::StoredKeys
