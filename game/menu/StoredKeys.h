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
//   soundVolume          sound effects, 0..100 (%)
//   musicVolume          music, 0..100 (%)
//   vibration            1 pulses on impacts and events, 0 none
//   steeringSensitivity  the wheel's and the tilt's gain, 50..200 (%)
//   cameraView           0 chase, 1 close chase, 2 high top-down
//   startupSeen    1 once the start-up splash has run to its end in some run: later runs are return
//                  visits, which open the main menu sooner and skip the start-up video
// The ranges and defaults of the last five are in PlayerSettings.cpp.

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

inline constexpr const char* kSoundVolume = "soundVolume";
inline constexpr const char* kMusicVolume = "musicVolume";
inline constexpr const char* kVibration = "vibration";
inline constexpr const char* kSteeringSensitivity = "steeringSensitivity";
inline constexpr const char* kCameraView = "cameraView";
inline constexpr const char* kSteeringAssist = "steeringAssist";
inline constexpr const char* kStartupSeen = "startupSeen";

/// "bestTime3" for level 3.
inline std::string BestTime(int level) {
    return "bestTime" + std::to_string(level);
}
/// "tutorialOff3" for level 3.
inline std::string TutorialOff(int level) {
    return "tutorialOff" + std::to_string(level);
}
/// "stars3" for level 3.
inline std::string Stars(int level) {
    return "stars" + std::to_string(level);
}

} // namespace tk::StoredKeys
