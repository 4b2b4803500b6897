#include "ReservoirSample.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

std::vector<int> sampleOf(int items, std::size_t capacity, uint64_t seed) {
    ReservoirSample<int> sample(capacity, seed);
    for (int i = 0; i < items; ++i) {
        if (int* place = sample.admit()) {
            *place = i;
        }
    }
    EXPECT_EQ(sample.itemsSeen(), uint64_t(items));
    return sample.take();
}

TEST(ReservoirSample, AShortStreamIsKeptWholeInOrder) {
    EXPECT_EQ(sampleOf(4, 10, 1), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(sampleOf(4, 4, 1), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(sampleOf(0, 3, 1).empty());
}

TEST(ReservoirSample, ASeedNamesOneSampleInStreamOrder) {
    const std::vector<int> first = sampleOf(1000, 20, 7);
    EXPECT_EQ(first.size(), 20u);
    EXPECT_TRUE(std::is_sorted(first.begin(), first.end()));
    EXPECT_EQ(std::adjacent_find(first.begin(), first.end()), first.end());
    EXPECT_EQ(sampleOf(1000, 20, 7), first);
    EXPECT_NE(sampleOf(1000, 20, 8), first);
    // Written down once: a change of the drawing would change every user's published sample.
    EXPECT_EQ(sampleOf(10, 3, 1), (std::vector<int>{1, 4, 7}));
}

TEST(ReservoirSample, EveryItemIsEquallyLikelyToBeDrawn) {
    // 10 items, 3 drawn, 20000 seeds: each item is expected 6000 times (standard deviation
    // about 65); 5% either way is more than 4.5 deviations.
    constexpr int items = 10;
    constexpr int trials = 20000;
    std::vector<int> drawn(items, 0);
    for (uint64_t seed = 0; seed < trials; ++seed) {
        for (int item : sampleOf(items, 3, seed)) {
            ++drawn[std::size_t(item)];
        }
    }
    for (int item = 0; item < items; ++item) {
        SCOPED_TRACE(item);
        EXPECT_NEAR(drawn[std::size_t(item)], trials * 3 / items, trials * 3 / items / 20);
    }
}

// A bound of three quarters of 2^64: taking a 64-bit draw modulo it would give the numbers below
// 2^62 half the time instead of a third, so only redrawing the draws above it passes.
TEST(ReservoirSample, DrawsAreUniformWhereTheModuloWouldNotBe) {
    std::mt19937_64 random(11);
    const uint64_t bound = (uint64_t(3) << 62);
    constexpr int draws = 30000;  // a third of them: 10000, standard deviation about 82
    int low = 0;
    for (int i = 0; i < draws; ++i) {
        low += drawBelow(random, bound) < (uint64_t(1) << 62) ? 1 : 0;
    }
    EXPECT_NEAR(low, draws / 3, 500);
}

TEST(ReservoirSample, DrawsStayBelowTheirBound) {
    std::mt19937_64 random(3);
    for (uint64_t bound : {uint64_t(1), uint64_t(2), uint64_t(3), uint64_t(1) << 63, ~uint64_t(0)}) {
        for (int i = 0; i < 100; ++i) {
            EXPECT_LT(drawBelow(random, bound), bound);
        }
    }
}

}  // namespace
