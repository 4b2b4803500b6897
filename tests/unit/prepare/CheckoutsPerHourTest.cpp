#include "CheckoutsPerHour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// 40 checkouts in one hour and 2 in the next, offered in that order, kept `perHour` at a time.
std::vector<std::string> keptOf(std::size_t perHour, uint64_t seed, int64_t* leftOut = nullptr) {
    CheckoutsPerHour sample(perHour, seed);
    for (int i = 0; i < 40; ++i) sample.offer(DayHour{3, 10}, std::to_string(i));
    sample.offer(DayHour{3, 11}, "a");
    sample.offer(DayHour{3, 11}, "b");
    std::vector<std::string> kept = sample.take();
    if (leftOut != nullptr) *leftOut = sample.leftOut();
    return kept;
}

TEST(CheckoutsPerHour, KeepsAtMostNOfEachHourInTheOrderOffered) {
    int64_t leftOut = 0;
    const std::vector<std::string> kept = keptOf(3, 5, &leftOut);
    ASSERT_EQ(kept.size(), 5u);
    EXPECT_EQ(leftOut, 37);
    EXPECT_LT(std::stoi(kept[0]), std::stoi(kept[1]));
    EXPECT_LT(std::stoi(kept[1]), std::stoi(kept[2]));
    EXPECT_EQ(kept[3], "a");
    EXPECT_EQ(kept[4], "b");
    EXPECT_EQ(keptOf(3, 5), kept);
    EXPECT_EQ(keptOf(50, 5).size(), 42u);
}

TEST(CheckoutsPerHour, EveryCheckoutOfAnHourIsEquallyLikelyToBeKept) {
    // 3 of 40 over 4000 seeds: each checkout is expected 300 times (standard deviation about
    // 16.6); 20% either way is more than 3.6 deviations.
    std::vector<int> kept(40, 0);
    for (uint64_t seed = 0; seed < 4000; ++seed) {
        const std::vector<std::string> lines = keptOf(3, seed);
        for (std::size_t i = 0; i < 3; ++i) ++kept[std::size_t(std::stoi(lines[i]))];
    }
    for (int i = 0; i < 40; ++i) {
        EXPECT_NEAR(kept[std::size_t(i)], 300, 60) << i;
    }
}

}  // namespace
