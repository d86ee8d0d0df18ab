#pragma once
// The one seeded random source of the game, so a seed and an input script replay a run exactly.
// Its own generator (xoshiro128**) gives the same numbers on every platform and library.

#include <cstdint>

namespace tk {

class Random {
public:
    /// A generator seeded with `seed`: the same seed gives the same numbers.
    explicit Random(uint64_t seed = 0) { Seed(seed); }
    /// Restarts the sequence of numbers from `seed`.
    void Seed(uint64_t seed);

    /// Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    /// Uniform float in [minInclusive, maxInclusive], both ends reachable.
    float Range(float minInclusive, float maxInclusive);
    /// Uniform float in [0, 1].
    float Value01();
    /// The next raw 32-bit number.
    uint32_t NextU32();

private:
    uint32_t m_s[4]{};
};

} // namespace tk
