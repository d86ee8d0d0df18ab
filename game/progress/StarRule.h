#pragma once
// How many stars a level's completion earns from its time against the level's par (the driving
// bot's time, in game seconds): 3 within 1.25 x par, 2 within 2 x par, 1 otherwise.

namespace tk {

struct StarRule {
    static constexpr double kThreeStarsWithin = 1.25; ///< times the par
    static constexpr double kTwoStarsWithin = 2.0;    ///< times the par
    static constexpr int kMostStars = 3;

    /// Stars for a completion in `ms` milliseconds of game time on a level of par `parSeconds`. A
    /// time exactly on a threshold still earns the better count. Without a par (0 or less) every
    /// completion earns 1.
    [[nodiscard]] static int StarsFor(int ms, double parSeconds) {
        if (parSeconds <= 0) return 1;
        if (ms <= ThreeStarsUpToMs(parSeconds)) return 3;
        if (ms <= TwoStarsUpToMs(parSeconds)) return 2;
        return 1;
    }
    /// The slowest times, in milliseconds, that still earn 3 and 2 stars.
    [[nodiscard]] static double ThreeStarsUpToMs(double parSeconds) {
        return parSeconds * kThreeStarsWithin * 1000;
    }
    [[nodiscard]] static double TwoStarsUpToMs(double parSeconds) {
        return parSeconds * kTwoStarsWithin * 1000;
    }
};

} // namespace tk
