#include "QueryGrouping.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {

const std::string header = "AnonID\tQuery\tQueryTime\tItemRank\tClickURL\n";

std::string row(int user, const std::string& text, const std::string& time, const std::string& rank = "") {
    return std::to_string(user) + "\t" + text + "\t" + time + "\t" + rank + "\t" + (rank.empty() ? "" : "http://x") +
           "\n";
}

struct Conversion {
    bool ok = false;
    std::string table;
    std::string error;
    Summary::Table counts;
};

Conversion convert(const std::string& log, PrepareOptions options) {
    TempFolder folder;
    options.queryFiles = {folder.write("q.tsv", log)};
    Conversion run;
    run.counts.name = "queries";
    AtomicTable out;
    if (!out.create(folder.path, "varo_data.csv")) {
        return run;
    }
    run.ok = convertQueries(options, run.counts, out, 0, nullptr, run.error) && out.commit();
    run.table = folder.read("varo_data.csv");
    return run;
}

bool hasNote(const Summary::Table& t, const std::string& text) {
    for (const std::string& note : t.notes) {
        if (note.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// One user: a query with two clicks, one without, a '-' query, then an earlier query listed last.
const std::string oneUser = header + row(7, "maps", "2006-03-02 10:00:00", "1") + row(7, "maps", "2006-03-02 10:00:00", "2") +
                            row(7, "maps", "2006-03-02 11:00:00") + row(7, "-", "2006-03-02 12:00:00") +
                            row(7, "early", "2006-03-01 09:30:00");

TEST(QueryGrouping, ClickRowsBecomeOneQueryAndAUsersQueriesFollowTheirTimes) {
    const Conversion run = convert(oneUser, PrepareOptions{});
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(run.table, "7,early,1,9\n7,maps,2,10\n7,maps,2,11\n");
    EXPECT_EQ(run.counts.rowsRead, 5);
    EXPECT_EQ(run.counts.rowsWritten, 3);
    EXPECT_TRUE(hasNote(run.counts, "1 click rows merged"));

    PrepareOptions keep;
    keep.keepClicks = true;
    keep.keepPlaceholders = true;
    EXPECT_EQ(convert(oneUser, keep).table, "7,early,1,9\n7,maps,2,10\n7,maps,2,10\n7,maps,2,11\n7,-,2,12\n");
}

TEST(QueryGrouping, UsersFilteredByCountRangeAndNumber) {
    std::string log = header;
    for (int i = 0; i < 3; ++i) log += row(1, "a" + std::to_string(i), "2006-03-01 0" + std::to_string(i) + ":00:00");
    for (int i = 0; i < 2; ++i) log += row(2, "b" + std::to_string(i), "2006-03-05 0" + std::to_string(i) + ":00:00");
    for (int i = 0; i < 3; ++i) log += row(3, "c" + std::to_string(i), "2006-03-09 0" + std::to_string(i) + ":00:00");

    PrepareOptions minimum;
    minimum.minQueries = 3;
    Conversion run = convert(log, minimum);
    EXPECT_EQ(run.table, "1,a0,1,0\n1,a1,1,1\n1,a2,1,2\n3,c0,9,0\n3,c1,9,1\n3,c2,9,2\n");
    EXPECT_TRUE(hasNote(run.counts, "1 users (2 queries) left out"));

    minimum.maxUsers = 1;
    EXPECT_EQ(convert(log, minimum).table, "1,a0,1,0\n1,a1,1,1\n1,a2,1,2\n");

    PrepareOptions range;
    range.from = parseDate("2006-03-05");
    range.to = parseDate("2006-03-05");
    run = convert(log, range);
    EXPECT_EQ(run.table, "2,b0,5,0\n2,b1,5,1\n");
    EXPECT_TRUE(hasNote(run.counts, "6 rows outside --from/--to"));
}

TEST(QueryGrouping, UnsortedInputIsGroupedInMemoryWithTheSameResult) {
    // User 9's rows are split by user 4's; sorted by user, user 4 comes first.
    const std::string log = header + row(9, "x", "2006-03-01 01:00:00") + row(4, "y", "2006-03-01 02:00:00") +
                            row(9, "z", "2006-03-01 00:00:00") + row(9, "z", "2006-03-01 00:00:00", "1") +
                            row(4, "w", "2006-03-01 03:00:00");
    const Conversion run = convert(log, PrepareOptions{});
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(run.table, "4,y,1,2\n4,w,1,3\n9,z,1,0\n9,x,1,1\n");
    EXPECT_EQ(run.counts.rowsRead, 5);  // counted once, not once per attempt
    EXPECT_TRUE(hasNote(run.counts, "input not sorted by user: grouped in memory"));
    EXPECT_TRUE(hasNote(run.counts, "1 click rows merged"));
}

TEST(QueryGrouping, BadRowsAreSkippedAndCountedWithTheirLines) {
    const std::string log = header + row(1, "ok", "2006-03-01 01:00:00") + "1\tshort row\n" +
                            row(1, "when", "soon") + row(0, "x", "2006-03-01 01:00:00").replace(0, 1, "u1") +
                            row(1, "big", "2006-03-01 01:00:00").replace(0, 1, "99999999999") +
                            row(1, "ok too", "2006-03-01 02:00:00");
    const Conversion run = convert(log, PrepareOptions{});
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(run.table, "1,ok,1,1\n1,ok too,1,2\n");
    EXPECT_EQ(run.counts.rowsRead, 6);
    ASSERT_EQ(run.counts.skips.size(), 4u);
    EXPECT_EQ(run.counts.skips[0].first, "wrong number of fields");
    EXPECT_EQ(run.counts.skips[0].second.places, (std::vector<std::string>{"q.tsv:3"}));
    EXPECT_EQ(run.counts.skips[1].first, "time in column QueryTime cannot be read");
    EXPECT_EQ(run.counts.skips[1].second.places, (std::vector<std::string>{"q.tsv:4 \"soon\""}));
    EXPECT_EQ(run.counts.skips[2].first, "user id is not a whole number");
    EXPECT_EQ(run.counts.skips[2].second.places, (std::vector<std::string>{"q.tsv:5 \"u1\""}));
    EXPECT_EQ(run.counts.skips[3].first, "user id beyond the 32 bits the program reads");
    EXPECT_EQ(run.counts.skips[3].second.places, (std::vector<std::string>{"q.tsv:6 \"99999999999\""}));
    EXPECT_TRUE(hasNote(run.counts, "user id 99999999999 is beyond 2147483647, the largest the program reads"));
}

TEST(QueryGrouping, TextsAreCleanedOnTheWayOut) {
    const std::string log = "user_id,query,time\n5,\"a, \"\"b\"\"\",2006-03-01 01:00:00\n5,\"#tag\",2006-03-01 02:00:00\n";
    const Conversion run = convert(log, PrepareOptions{});
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(run.table, "5,a  \"b\",1,1\n5, #tag,1,2\n");
}

}  // namespace
