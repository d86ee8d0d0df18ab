#pragma once
// The game's keys in the key-value store, one list so every part uses the same strings. All hold
// 32-bit integers; each reader passes its own default.
//   maxLevels   unlocked levels (levels 1..maxLevels are playable)
//   Graphics    1 high quality, 0 low quality
//   setConsent  1 the player agreed to personalised ads, anything else not
//   startupSeen 1 once the start-up splash has run to its end in some run: later runs are return
//               visits, which open the main menu sooner and skip the start-up video

namespace tk::StoredKeys {

inline constexpr const char* kMaxLevels = "maxLevels";
inline constexpr const char* kGraphics = "Graphics";
inline constexpr const char* kSetConsent = "setConsent";
inline constexpr const char* kStartupSeen = "startupSeen";

} // namespace tk::StoredKeys
