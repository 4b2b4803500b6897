// The runs planned on several threads are those one pass over the table gives, wherever the
// stretches' nominal cuts fall: inside a run, at a run's start, inside a run longer than a
// stretch, or past the end.
#include "RunPlan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// User ids: runs of the given lengths, each of a user other than the one before.
std::vector<int> runsOf(const std::vector<std::size_t>& lengths, std::size_t times) {
    std::vector<int> users;
    int user = 0;
    for (std::size_t t = 0; t < times; ++t) {
        for (const std::size_t length : lengths) {
            user = user % 5 + 1;
            users.insert(users.end(), length, user);
        }
    }
    return users;
}

bool sameRuns(const std::vector<RecordRun>& a, const std::vector<RecordRun>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (a[k].start != b[k].start || a[k].end != b[k].end) return false;
    }
    return true;
}

TEST(RunPlanTest, EveryCutGivesTheRunsOfOnePass) {
    const struct {
        const char* name;
        std::vector<int> users;
    } tables[] = {
        {"none", {}},
        {"one row", {4}},
        {"one user", std::vector<int>(95, 3)},
        {"short and long runs", runsOf({25, 3, 40, 9, 10, 1, 1, 12}, 9)},
        {"a run longer than several stretches", runsOf({12, 300, 11, 2}, 2)},
    };
    for (const auto& table : tables) {
        const auto userIdAt = [&](std::size_t i) { return table.users[i]; };
        const std::vector<RecordRun> onePass = systemRuns(table.users.size(), userIdAt, 10);
        for (const unsigned threads : {1u, 2u, 3u, 7u, 64u}) {
            for (const std::size_t leastStretch : {std::size_t(1), std::size_t(13), std::size_t(100)}) {
                SCOPED_TRACE(std::string(table.name) + ", " + std::to_string(threads) + " threads, stretches of " +
                             std::to_string(leastStretch));
                EXPECT_TRUE(sameRuns(plannedRuns(table.users.size(), userIdAt, 10, threads, leastStretch), onePass));
            }
        }
    }
}

}  // namespace
