/*
 * Checks that the generator's draws keep to their ranges and that equal seeds repeat the same
 * sequence.
 */
#include <gtest/gtest.h>

#include "platform/core/random.h"

using platform::Random;

TEST(Random, DrawsStayInBoundsAndReachTheirEnds) {
    Random r(7);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 200000; ++i) {
        const int n = r.range(0, 5);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 5);
        sawLow |= n == 0;
        sawHigh |= n == 4;
        const float f = r.range(0.3f, 0.81f);
        ASSERT_GE(f, 0.3f);
        ASSERT_LE(f, 0.81f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // An empty or reversed integer range gives back its first argument: (3, 1) yields 3.
    EXPECT_EQ(r.range(3, 3), 3);
    EXPECT_EQ(r.range(3, 1), 3);
    EXPECT_EQ(r.range(1.5f, 1.5f), 1.5f);
}

TEST(Random, SameSeedSameSequence) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const auto x = a.nextU64();
        EXPECT_EQ(x, b.nextU64());
        // One differing draw in the hundred is enough.
        differs |= x != c.nextU64();
    }
    EXPECT_TRUE(differs);
}
