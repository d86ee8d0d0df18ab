#pragma once
// The coins a level's completion earns: a base that grows with the level, more per delivery point
// served and per star, and a bonus the first time the level reaches 3 stars.

namespace tk {

struct CoinRule {
    static constexpr int kBase = 30;             ///< every completion
    static constexpr int kPerLevel = 10;         ///< times the level's number, on top of the base
    static constexpr int kPerDelivery = 20;      ///< each delivery point served in the run
    static constexpr int kPerStar = 25;          ///< each star of the run
    static constexpr int kFirstThreeStars = 100; ///< once per level, the first run with 3 stars

    /// Coins for completing `level` with `deliveries` points served and `stars` stars; the bonus
    /// when `firstThreeStars`.
    [[nodiscard]] static int CoinsFor(int level, int deliveries, int stars, bool firstThreeStars) {
        return kBase + kPerLevel * level + kPerDelivery * deliveries + kPerStar * stars +
               (firstThreeStars ? kFirstThreeStars : 0);
    }
};

} // namespace tk
