/*
 * Reads the rows of a query log on a thread of its own and hands them to the caller one by one
 * through next(), with finish() giving the outcome. The tests compare it with the same reading
 * done directly, stop it early and let it fail. A null row means just that no more rows come;
 * finish() tells a normal end from an error.
 */
#include "QueryRowStream.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using Rows = std::vector<std::tuple<int32_t, int64_t, std::string>>;

// Far more rows than the batches read ahead hold, so that the reading thread has to wait, with
// rows of every kind the checks skip.
std::string bigLog() {
    std::string log = "AnonID\tQuery\tQueryTime\n";
    for (int i = 0; i < 100000; ++i) {
        // Every 997th id is not a number and every 1009th time is unreadable. Otherwise seven rows
        // in a row share a user.
        const std::string user = i % 997 == 0 ? "x" + std::to_string(i) : std::to_string(1000 + i / 7);
        const std::string text = i % 50 == 0 ? "-" : "query " + std::to_string(i % 313);
        const std::string time = i % 1009 == 0 ? "soon" : "2006-03-0" + std::to_string(1 + i % 9) + " 10:00:00";
        log += user + "\t" + text + "\t" + time + "\n";
    }
    return log;
}

PrepareOptions optionsFor(const std::string& path) {
    PrepareOptions options;
    options.queryFiles = {path};
    return options;
}

TEST(QueryRowStream, HandsOverTheRowsOfTheReadingInOrderWithItsCounts) {
    TempFolder folder;
    const PrepareOptions options = optionsFor(folder.write("q.tsv", bigLog()));
    Rows direct;
    Summary::Table directCounts;
    std::string error;
    ASSERT_TRUE(readQueryRows(
        options, directCounts, nullptr,
        [&](QueryRow& row) {
            // The text is copied into a string of its own, so the kept rows do not depend on the
            // row handed over.
            direct.emplace_back(row.user, row.time, std::string(row.text));
            return true;
        },
        error));

    Rows streamed;
    Summary::Table streamedCounts;
    QueryRowStream stream(options, streamedCounts, nullptr);
    while (const QueryRow* row = stream.next()) {
        streamed.emplace_back(row->user, row->time, std::string(row->text));
    }
    ASSERT_TRUE(stream.finish(error)) << error;
    EXPECT_EQ(streamed, direct);
    EXPECT_EQ(streamedCounts.rowsRead, directCounts.rowsRead);
    EXPECT_EQ(streamedCounts.skipped(), directCounts.skipped());
    // Without skipped rows the comparison above would hold trivially.
    EXPECT_GT(directCounts.skipped(), 0);
}

TEST(QueryRowStream, ACallerThatStopsEarlyEndsTheReading) {
    TempFolder folder;
    const PrepareOptions options = optionsFor(folder.write("q.tsv", bigLog()));
    Summary::Table counts;
    {
        QueryRowStream stream(options, counts, nullptr);
        for (int i = 0; i < 10; ++i) {
            ASSERT_NE(stream.next(), nullptr);
        }
        std::string error;
        // Stopping early is no error. The count checked below stays short of the whole log, which
        // shows that the reading ended instead of running on.
        EXPECT_TRUE(stream.finish(error));
        EXPECT_EQ(error, "");
        EXPECT_LT(counts.rowsRead, 100000);
    }
    // Left without finish(), as when the caller meets an exception: the end waits for the thread.
    QueryRowStream dropped(options, counts, nullptr);
    // Declared last, the stream is destroyed first, while the counts, options and folder it was
    // given still exist.
    EXPECT_NE(dropped.next(), nullptr);
}

TEST(QueryRowStream, WhatTheReadingMetReachesTheCaller) {
    TempFolder folder;
    Summary::Table counts;
    std::string error;
    QueryRowStream missing(optionsFor(folder.path + "/absent.tsv"), counts, nullptr);
    // A file that cannot be opened looks like an empty one here; the difference comes from
    // finish().
    EXPECT_EQ(missing.next(), nullptr);
    EXPECT_FALSE(missing.finish(error));
    EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;

    // Two columns could be the user, so the reading needs a choice. Its exception reaches the
    // caller from finish(), not from next().
    QueryRowStream tied(optionsFor(folder.write("tied.csv", "UserA,UserB,Query,Time\n")), counts, nullptr);
    EXPECT_EQ(tied.next(), nullptr);
    EXPECT_THROW(tied.finish(error), ColumnChoiceNeeded);
}

}  // namespace
