/*
 * Keeps the player's stars, best times, coins, steps and paint in the key-value store and holds
 * them within their ranges. The getters go through Read, which clamps what the store returns, and
 * the Improve methods write only when the new result beats the old one.
 */
#include "game/progress/StoredProgress.h"

#include <algorithm>
#include <limits>

#include "game/menu/StoredKeys.h"
#include "game/progress/StarRule.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Log.h"

namespace tk {

// A value out of range is clamped for the caller but not written back, so the warning returns on
// each read until something stores a new value.
int StoredProgress::Read(const std::string& key, int fallback, int lo, int hi) {
    int value = m_store.getInt(key, fallback);
    if (value >= lo && value <= hi) return value;
    int kept = std::clamp(value, lo, hi);
    m_log.Warning("store: \"" + key + "\" holds " + std::to_string(value) + ", outside " +
                  std::to_string(lo) + ".." + std::to_string(hi) + "; read as " + std::to_string(kept));
    return kept;
}

int StoredProgress::Stars(int level) {
    return Read(StoredKeys::Stars(level), 0, 0, StarRule::kMostStars);
}

std::optional<int> StoredProgress::BestTimeMs(int level) {
    // 0 stands for "none" as well: no completion takes no time.
    int ms = Read(StoredKeys::BestTime(level), 0, 0, std::numeric_limits<int>::max());
    if (ms == 0) return std::nullopt;
    return ms;
}

int StoredProgress::TotalStars(int levels) {
    int total = 0;
    for (int level = 1; level <= levels; ++level)
        total += Stars(level);
    return total;
}

int StoredProgress::Coins() {
    return Read(StoredKeys::kCoins, 0, 0, kMostCoins);
}

int StoredProgress::Step(const char* key) {
    return Read(key, 0, 0, kMostSteps);
}

// With 4 schemes the range is 0 to 3; with none it shrinks to 0 alone and never turns negative.
int StoredProgress::Paint(int schemes) {
    return Read(StoredKeys::kPaint, 0, 0, std::max(0, schemes - 1));
}

bool StoredProgress::ImproveStars(int level, int stars) {
    stars = std::clamp(stars, 0, StarRule::kMostStars);
    if (stars <= Stars(level)) return false;
    m_store.setInt(StoredKeys::Stars(level), stars);
    return true;
}

bool StoredProgress::ImproveBestTime(int level, int ms) {
    // A time of 0 would read back as no best time at all.
    if (ms <= 0) return false;
    std::optional<int> best = BestTimeMs(level);
    // An equal time is no improvement.
    if (best && *best <= ms) return false;
    m_store.setInt(StoredKeys::BestTime(level), ms);
    return true;
}

// Added in long long so that a large amount cannot overflow before the clamp. A negative amount
// takes coins off, down to 0: 40 held and -50 added stores 0. Returns what was kept, which may
// differ from the plain sum.
int StoredProgress::AddCoins(int amount) {
    long long total = static_cast<long long>(Coins()) + amount;
    int kept = static_cast<int>(std::clamp<long long>(total, 0, kMostCoins));
    m_store.setInt(StoredKeys::kCoins, kept);
    return kept;
}

void StoredProgress::SetStep(const char* key, int step) {
    m_store.setInt(key, std::clamp(step, 0, kMostSteps));
}

// Only the lower end is checked, as the number of schemes is not known here; Paint applies the
// upper end on reading.
void StoredProgress::SetPaint(int scheme) {
    m_store.setInt(StoredKeys::kPaint, std::max(0, scheme));
}

} // namespace tk
