#pragma once
// The player's progress and purchases in the key-value store (the keys of StoredKeys.h), read with
// their limits. A stored value outside its limits (a damaged or hand-edited store) is logged as a
// warning naming the key and read as the nearest value allowed; it stays in the store until a
// write replaces it. Old stores without these keys read as no stars, no best time, no coins and no
// upgrades.

#include <optional>
#include <string>

namespace tk {

class KeyValueStore;
class Log;

class StoredProgress {
public:
    static constexpr int kMostCoins = 999'999'999; ///< the coins stop growing here
    static constexpr int kMostSteps = 3;           ///< each garage upgrade has steps 1..3

    StoredProgress(KeyValueStore& store, Log& log) : m_store(store), m_log(log) {}

    /// The most stars level `level` has earned, 0..3.
    [[nodiscard]] int Stars(int level);
    /// Level `level`'s best time in milliseconds of game time; none before its first completion.
    [[nodiscard]] std::optional<int> BestTimeMs(int level);
    /// The stars of levels 1..`levels` together.
    [[nodiscard]] int TotalStars(int levels);
    /// The coins the player holds, 0..kMostCoins.
    [[nodiscard]] int Coins();
    /// The garage step stored under `key` (upgradeEngine, upgradeBrakes, upgradeTank), 0..3.
    [[nodiscard]] int Step(const char* key);
    /// The paint scheme, 0..`schemes` - 1.
    [[nodiscard]] int Paint(int schemes);

    /// Stores `stars` for `level` when it is more than stored; true when it was.
    bool ImproveStars(int level, int stars);
    /// Stores `ms` as `level`'s best time when there is none or it is faster; true when it was.
    bool ImproveBestTime(int level, int ms);
    /// Adds `amount` (may be negative) to the coins, kept within 0..kMostCoins; returns the new total.
    int AddCoins(int amount);
    void SetStep(const char* key, int step);
    void SetPaint(int scheme);

private:
    /// The value under `key` (absent: `fallback`) kept within lo..hi, warning when it was outside.
    int Read(const std::string& key, int fallback, int lo, int hi);

    KeyValueStore& m_store;
    Log& m_log;
};

} // namespace tk
