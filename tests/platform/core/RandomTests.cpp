/*
 * Checks that a seed fixes the sequence and that ranges keep their bounds and are filled evenly.
 */
#include <gtest/gtest.h>

#include "platform/core/Random.h"

namespace tk {
namespace {

TEST(Random, SameSeedSameNumbersAndRangesHold) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        uint32_t x = a.NextU32();
        EXPECT_EQ(x, b.NextU32());
        // Once a difference is found, || stops drawing from c; only a and b must stay in step.
        differs = differs || x != c.NextU32();
    }
    EXPECT_TRUE(differs);

    Random r(7);
    int counts[3] = {0, 0, 0};
    float lo = 1, hi = 0;
    for (int i = 0; i < 30000; ++i) {
        // The upper bound is left out for ints, but allowed for floats below.
        int k = r.Range(0, 3);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 3);
        ++counts[k];
        float f = r.Range(0.005f, 0.01f);
        ASSERT_GE(f, 0.005f);
        ASSERT_LE(f, 0.01f);
        lo = std::min(lo, f);
        hi = std::max(hi, f);
    }
    for (int n : counts)
        EXPECT_NEAR(n, 10000, 500) << "each value about a third of the time";
    // The margin is 1/500 of the range, so about 60 of 30000 even draws fall within it.
    EXPECT_LT(lo, 0.00501f);
    EXPECT_GT(hi, 0.00999f);
    EXPECT_EQ(r.Range(5, 5), 5) << "an empty range gives its minimum";
}

} // namespace
} // namespace tk
