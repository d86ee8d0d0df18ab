#pragma once
// How many levels the store unlocks ("maxLevels"), read the same way by every part of the game.

namespace tk {

class KeyValueStore;
class Log;

/// The stored "maxLevels", 1 when absent. A value below 1 comes only from a damaged store and would
/// lock every level button for good: it reads as 1, and `log` says so as a damaged value.
[[nodiscard]] int ReadUnlockedLevels(KeyValueStore& store, Log& log);

} // namespace tk
