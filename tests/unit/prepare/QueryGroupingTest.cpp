/*
 * Converts small query logs and compares the finished table, its counts and its notes with what is
 * expected. A test puts a log together from the header and row(), and convert() writes it to a
 * temporary folder, runs the conversion, commits the table and reads it back as text. Table lines
 * hold user, text, day and hour, ordered by user and then by time, whatever the order of the log.
 * The tests on times build their logs with timeRows() and number days by the year where the month
 * has to show. Contradictory dates end the run with an exception, which refusalOf() turns into its
 * message.
 */
#include "QueryGrouping.h"

#include "TableModel.h"
#include "TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <stdexcept>

namespace {

using testing::Contains;
using testing::HasSubstr;

const std::string header = "AnonID\tQuery\tQueryTime\tItemRank\tClickURL\n";

// A rank makes the row a click and brings a URL with it. Without one both fields are empty but
// their tabs are still written, so the row keeps its five fields and is not skipped as too short.
std::string row(int user, const std::string& text, const std::string& time, const std::string& rank = "") {
    return std::to_string(user) + "\t" + text + "\t" + time + "\t" + rank + "\t" + (rank.empty() ? "" : "http://x") +
           "\n";
}

// What is left of a run once its folder is gone. The defaults describe a run that did not get as
// far as converting: not ok, with no table and no message.
struct Conversion {
    bool ok = false;
    std::string table;
    std::string error;
    Summary::Table counts;
};

// The options are a copy, since the input file is filled in here and callers reuse theirs for
// several runs. An exception from the conversion passes through to the caller.
Conversion convert(const std::string& log, PrepareOptions options) {
    TempFolder folder;
    // The name matters: skipped rows are reported as "q.tsv:3" and the like.
    options.queryFiles = {folder.write("q.tsv", log)};
    Conversion run;
    run.counts.name = "queries";
    AtomicTable out;
    if (!out.create(folder.path, "varo_data.csv")) {
        return run;
    }
    KeptQueries kept;
    // The order of the two operands counts: the table is committed only after a conversion that
    // succeeded.
    run.ok = convertQueries(options, {}, run.counts, out, 0, nullptr, kept, run.error) && out.commit();
    run.table = folder.read("varo_data.csv");
    return run;
}

// One user: a query with two clicks, one without, a '-' query, then an earlier query listed last.
const std::string oneUser = header + row(7, "maps", "2006-03-02 10:00:00", "1") + row(7, "maps", "2006-03-02 10:00:00", "2") +
                            row(7, "maps", "2006-03-02 11:00:00") + row(7, "-", "2006-03-02 12:00:00") +
                            row(7, "early", "2006-03-01 09:30:00");

TEST(QueryGrouping, ClickRowsBecomeOneQueryAndAUsersQueriesFollowTheirTimes) {
    const Conversion run = convert(oneUser, PrepareOptions{});
    ASSERT_TRUE(run.ok) << run.error;
    // The two "maps" rows at 10:00 share user, text and time and become one query; the one at
    // 11:00 is a query of its own. The "-" row is dropped and "early" moves to the front. Of 5
    // rows read, 1 is merged and 1 is a placeholder, which leaves 3.
    EXPECT_EQ(run.table, "7,early,1,9\n7,maps,2,10\n7,maps,2,11\n");
    EXPECT_EQ(run.counts.rowsRead, 5);
    EXPECT_EQ(run.counts.rowsWritten, 3);
    EXPECT_THAT(run.counts.notes, Contains(HasSubstr("1 click rows merged")));

    PrepareOptions keep;
    keep.keepClicks = true;
    keep.keepPlaceholders = true;
    // With both kept all five rows come out, but they are still put in order of time, so "early"
    // leads here too.
    EXPECT_EQ(convert(oneUser, keep).table, "7,early,1,9\n7,maps,2,10\n7,maps,2,10\n7,maps,2,11\n7,-,2,12\n");
}

// User 1 has 3 queries on 1 March, user 2 has 2 on 5 March and user 3 has 3 on 9 March, so each
// filter leaves a different set.
TEST(QueryGrouping, UsersFilteredByCountRangeAndNumber) {
    std::string log = header;
    for (int i = 0; i < 3; ++i) log += row(1, "a" + std::to_string(i), "2006-03-01 0" + std::to_string(i) + ":00:00");
    for (int i = 0; i < 2; ++i) log += row(2, "b" + std::to_string(i), "2006-03-05 0" + std::to_string(i) + ":00:00");
    for (int i = 0; i < 3; ++i) log += row(3, "c" + std::to_string(i), "2006-03-09 0" + std::to_string(i) + ":00:00");

    PrepareOptions minimum;
    // The limit is inclusive: users with exactly 3 queries stay, and just user 2 goes.
    minimum.minQueries = 3;
    Conversion run = convert(log, minimum);
    EXPECT_EQ(run.table, "1,a0,1,0\n1,a1,1,1\n1,a2,1,2\n3,c0,9,0\n3,c1,9,1\n3,c2,9,2\n");
    EXPECT_THAT(run.counts.notes, Contains(HasSubstr("1 users (2 queries) left out by --min-queries")));

    // The minimum of 3 is still set. User 2 falls to it before users are counted, so --max-users 1
    // leaves out user 3 alone; counted the other way round, the note would speak of 2 users and 5
    // queries.
    minimum.maxUsers = 1;
    run = convert(log, minimum);
    EXPECT_EQ(run.table, "1,a0,1,0\n1,a1,1,1\n1,a2,1,2\n");
    EXPECT_THAT(run.counts.notes, Contains(HasSubstr("1 users (3 queries) left out by --max-users")));

    PrepareOptions range;
    range.from = parseDate("2006-03-05");
    // Both ends are the same day, and that day's two rows stay, so the range includes its ends.
    // The other 3 + 3 rows make the 6 in the note.
    range.to = parseDate("2006-03-05");
    run = convert(log, range);
    EXPECT_EQ(run.table, "2,b0,5,0\n2,b1,5,1\n");
    EXPECT_THAT(run.counts.notes, Contains(HasSubstr("6 rows outside --from/--to")));
}

TEST(QueryGrouping, RepeatsAreMergedWhereverTheyStandAmongAUsersRows) {
    // Two queries in the same second with their clicks interleaved, and a click listed after
    // a later query: still two queries at that second.
    const std::string log = header + row(3, "q one", "2006-03-01 10:00:00", "1") +
                            row(3, "q two", "2006-03-01 10:00:00", "1") + row(3, "q one", "2006-03-01 10:00:00", "2") +
                            row(3, "later", "2006-03-01 11:00:00") + row(3, "q two", "2006-03-01 10:00:00", "4");
    const Conversion run = convert(log, PrepareOptions{});
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(run.table, "3,q one,1,10\n3,q two,1,10\n3,later,1,11\n");
    // Five rows give three queries: one repeat of "q one" and one of "q two". Comparing a row just
    // with the one before it would find neither.
    EXPECT_THAT(run.counts.notes, Contains(HasSubstr("2 click rows merged")));
}

TEST(QueryGrouping, MaxUsersKeepsTheFirstUsersByTheirFirstRowWithAllTheirRows) {
    // Each case's users in the order of their first rows; the table lists them by id.
    const struct {
        // Shown by SCOPED_TRACE when a case fails, as the cases share their assertions.
        const char* name;
        std::vector<int> users;  // one row per entry, hours counting up
        std::vector<std::vector<int>> kept;  // by --max-users 1, 2, ...
    } cases[] = {
        {"sorted", {1, 1, 2, 3, 3, 4}, {{1}, {1, 2}, {1, 2, 3}, {1, 2, 3, 4}}},
        // Looks sorted until user 1 comes back: its late row must not be lost.
        {"user back at the end", {1, 2, 3, 1}, {{1}, {1, 2}, {1, 2, 3}}},
        {"ids going down", {5, 6, 7, 1, 2}, {{5}, {5, 6}, {5, 6, 7}, {1, 5, 6, 7}, {1, 2, 5, 6, 7}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string log = header;
        std::map<int, int> rowsOf;
        for (std::size_t i = 0; i < c.users.size(); ++i) {
            // The hour grows with the row, so although every text is "q" no two rows are the same
            // query and none are merged. Starting at 10 keeps the hour at two digits.
            log += row(c.users[i], "q", "2006-03-01 " + std::to_string(10 + i) + ":00:00");
            ++rowsOf[c.users[i]];
        }
        for (std::size_t n = 1; n <= c.kept.size(); ++n) {
            SCOPED_TRACE("--max-users " + std::to_string(n));
            PrepareOptions options;
            options.maxUsers = int64_t(n);
            const Conversion run = convert(log, options);
            ASSERT_TRUE(run.ok) << run.error;
            // Going by first rows, the case 5, 6, 7, 1, 2 with a limit of 4 keeps 5, 6, 7 and 1;
            // the table lists them as 1, 5, 6, 7.
            EXPECT_EQ(tablemodel::usersIn(run.table), c.kept[n - 1]);
            int64_t rows = 0;
            for (int user : c.kept[n - 1]) rows += rowsOf[user];
            // Catches a kept user who lost rows, which the list of users would not show. In the
            // case 1, 2, 3, 1 with a limit of 1, user 1 must have both rows written.
            EXPECT_EQ(run.counts.rowsWritten, rows);
        }
    }
}

// The same rows in any order make the same table: sorted as published, sorted by time, and
// shuffled, with and without --keep-clicks.
TEST(QueryGrouping, TheTableDoesNotDependOnTheOrderOfTheRows) {
    // A fixed seed, so that a failure can be repeated with the same rows.
    std::mt19937 random(16);
    std::vector<std::string> rows;
    for (int user = 1; user <= 12; ++user) {
        for (int q = 0; q < 6; ++q) {
            // Few distinct times and texts, so that users share seconds and queries share both.
            const std::string time = "2006-03-0" + std::to_string(1 + random() % 3) + " 1" +
                                     std::to_string(random() % 3) + ":00:00";
            const std::string text = "q" + std::to_string(random() % 4);
            // One to three rows per query, counting down to a last row without a rank. A draw of 2
            // gives rank 2, rank 1 and then no rank.
            for (int clicks = int(random() % 3); clicks >= 0; --clicks) {
                // As 13 is prime, this maps users 1 to 12 to the same twelve ids in a scattered
                // order, 5, 10, 2, 7 and so on, so the list is not sorted by user to begin with.
                rows.push_back(row(user * 5 % 13, text, time, clicks ? std::to_string(clicks) : ""));
            }
        }
    }
    // The text after the second tab, 19 characters as in "2006-03-01 10:00:00". All times have
    // this width, so comparing them as text puts them in order of time.
    auto timeOf = [](const std::string& r) { return r.substr(r.find('\t', r.find('\t') + 1) + 1, 19); };
    // stoi() stops at the tab after the id.
    auto userOf = [](const std::string& r) { return std::stoi(r); };
    std::vector<std::string> published = rows;
    // Stable, so rows with the same user and time keep the order they were made in; the texts of
    // one second stay as mixed as they were drawn.
    std::stable_sort(published.begin(), published.end(), [&](const std::string& a, const std::string& b) {
        return std::make_pair(userOf(a), timeOf(a)) < std::make_pair(userOf(b), timeOf(b));
    });
    std::vector<std::string> byTime = rows;
    std::stable_sort(byTime.begin(), byTime.end(), [&](const std::string& a, const std::string& b) { return timeOf(a) < timeOf(b); });
    std::vector<std::string> shuffled = rows;
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    auto join = [](const std::vector<std::string>& lines) {
        std::string log = header;
        for (const std::string& line : lines) log += line;
        return log;
    };
    for (bool keepClicks : {false, true}) {
        SCOPED_TRACE(keepClicks ? "--keep-clicks" : "clicks merged");
        PrepareOptions options;
        options.keepClicks = keepClicks;
        const Conversion expected = convert(join(published), options);
        ASSERT_TRUE(expected.ok) << expected.error;
        // With clicks kept every row is written; with clicks merged there must be fewer. The
        // second half also proves that the random rows do contain repeats, without which the
        // comparison below would show little.
        EXPECT_EQ(expected.counts.rowsWritten == int64_t(rows.size()), keepClicks);
        EXPECT_EQ(convert(join(byTime), options).table, expected.table);
        EXPECT_EQ(convert(join(shuffled), options).table, expected.table);
    }
}

TEST(QueryGrouping, UnsortedInputIsGroupedInMemoryWithTheSameResult) {
    // User 9's rows are split by user 4's; sorted by user, user 4 comes first.
    const std::string log = header + row(9, "x", "2006-03-01 01:00:00") + row(4, "y", "2006-03-01 02:00:00") +
                            row(9, "z", "2006-03-01 00:00:00") + row(9, "z", "2006-03-01 00:00:00", "1") +
                            row(4, "w", "2006-03-01 03:00:00");
    const Conversion run = convert(log, PrepareOptions{});
    ASSERT_TRUE(run.ok) << run.error;
    // User 9's two "z" rows at hour 0 merge although one is a click, and come before "x" at hour
    // 1, which stands first in the log.
    EXPECT_EQ(run.table, "4,y,1,2\n4,w,1,3\n9,z,1,0\n9,x,1,1\n");
    EXPECT_EQ(run.counts.rowsRead, 5);  // counted once, not once per attempt
    EXPECT_THAT(run.counts.notes, Contains(HasSubstr("input not sorted by user: grouped in memory")));
    EXPECT_THAT(run.counts.notes, Contains(HasSubstr("1 click rows merged")));
}

TEST(QueryGrouping, BadRowsAreSkippedAndCountedWithTheirLines) {
    const std::string log = header + row(1, "ok", "2006-03-01 01:00:00") + "1\tshort row\n" +
                            row(1, "when", "soon") + row(0, "x", "2006-03-01 01:00:00").replace(0, 1, "u1") +
                            row(1, "big", "2006-03-01 01:00:00").replace(0, 1, "99999999999") +
                            row(1, "ok too", "2006-03-01 02:00:00");
    const Conversion run = convert(log, PrepareOptions{});
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(run.table, "1,ok,1,1\n1,ok too,1,2\n");
    // Rows read include the skipped ones: 4 skipped and 2 written. The header is not counted.
    EXPECT_EQ(run.counts.rowsRead, 6);
    ASSERT_EQ(run.counts.skips.size(), 4u);
    EXPECT_EQ(run.counts.skips[0].first, "wrong number of fields");
    // A row with the wrong number of fields is named by its line alone; the other reasons quote
    // the value that could not be used.
    EXPECT_EQ(run.counts.skips[0].second.places, (std::vector<std::string>{"q.tsv:3"}));
    EXPECT_EQ(run.counts.skips[1].first, "time in column QueryTime cannot be read");
    EXPECT_EQ(run.counts.skips[1].second.places, (std::vector<std::string>{"q.tsv:4 \"soon\""}));
    EXPECT_EQ(run.counts.skips[2].first, "user id is not a whole number");
    EXPECT_EQ(run.counts.skips[2].second.places, (std::vector<std::string>{"q.tsv:5 \"u1\""}));
    EXPECT_EQ(run.counts.skips[3].first, "user id beyond the 32 bits the program reads");
    EXPECT_EQ(run.counts.skips[3].second.places, (std::vector<std::string>{"q.tsv:6 \"99999999999\""}));
    EXPECT_THAT(run.counts.notes, Contains(HasSubstr("user id 99999999999 is beyond 2147483647, the largest the program reads")));
}

TEST(QueryGrouping, TextsAreCleanedOnTheWayOut) {
    // A comma-separated log with other column names, and no delimiter given. The doubled quotes
    // inside the quoted field stand for one quote each, so the first text is read as a, "b" with
    // its comma.
    const std::string log = "user_id,query,time\n5,\"a, \"\"b\"\"\",2006-03-01 01:00:00\n5,\"#tag\",2006-03-01 02:00:00\n";
    const Conversion run = convert(log, PrepareOptions{});
    ASSERT_TRUE(run.ok) << run.error;
    // The comma becomes a space next to the one already there, hence two spaces, because the table
    // separates its own fields with commas. The text that starts with # gets a space in front.
    EXPECT_EQ(run.table, "5,a  \"b\",1,1\n5, #tag,1,2\n");
}

// Times

std::string timeRows(const std::vector<std::string>& times) {
    std::string log = header;
    char text = 'a';
    // Texts run a, b, c in the order of the times, so a line of the table can be traced back to
    // its time even after sorting. One letter each allows 26 times.
    for (const std::string& time : times) log += row(1, std::string(1, text++), time);
    return log;
}

// The day of the month alone would not show which number was read as the month; the day of the
// year does: 05/06/2011 is 126 as 6 May and 156 as 5 June.
PrepareOptions byDayOfYear() {
    PrepareOptions options;
    options.days = DayNumbering::DayOfYear;
    return options;
}

// The message of what convert() threw, empty when it threw nothing.
std::string refusalOf(const std::string& log, const PrepareOptions& options) {
    try {
        convert(log, options);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

// 13 May 2011 is day 133 of the year, 5 June 156, 6 May 126, 13 June 164.
TEST(QueryGrouping, TheOrderOfDayAndMonthFollowsTheValues) {
    // 13 cannot be a month, so the first value settles the order for the second as well, which
    // fits both ways: 5 June, day 156.
    const Conversion dayFirst = convert(timeRows({"13/05/2011 10:00:00 AM", "05/06/2011 10:00:00 AM"}), byDayOfYear());
    ASSERT_TRUE(dayFirst.ok) << dayFirst.error;
    EXPECT_EQ(dayFirst.table, "1,a,133,10\n1,b,156,10\n");
    EXPECT_EQ(dayFirst.counts.skipped(), 0);

    // Here the value that decides comes second. The first was already read month first, which
    // turns out right, so there is nothing to tell the user.
    const Conversion monthFirst = convert(timeRows({"05/06/2011 10:00 AM", "05/13/2011 10:00 AM"}), byDayOfYear());
    EXPECT_EQ(monthFirst.table, "1,a,126,10\n1,b,133,10\n");
    EXPECT_THAT(monthFirst.counts.notes, testing::Not(Contains(HasSubstr("--date-order"))));

    // Nothing tells: month first, as US exports with AM/PM write it, and said.
    const Conversion assumed = convert(timeRows({"05/06/2011 10:00:00 AM"}), byDayOfYear());
    EXPECT_EQ(assumed.table, "1,a,126,10\n");
    EXPECT_THAT(assumed.counts.notes, Contains(HasSubstr("--date-order dmy")));
}

// Named, the order reads a 24-hour clock too, and dates that do not fit it are skipped.
TEST(QueryGrouping, TheOrderGivenReadsEveryClockAndSkipsWhatDoesNotFit) {
    PrepareOptions options = byDayOfYear();
    options.dateOrder = DateOrder::DayFirst;
    const Conversion run = convert(timeRows({"05/06/2011 14:00", "05/13/2011 10:00 AM", "06/05/2011 9:00 PM"}), options);
    ASSERT_TRUE(run.ok) << run.error;
    // Day first, row a is 5 June at 14 and row c is 6 May at 21, so c comes out before a. Row b
    // would need a month 13 and is skipped.
    EXPECT_EQ(run.table, "1,c,126,21\n1,a,156,14\n");
    ASSERT_EQ(run.counts.skips.size(), 1u);
    EXPECT_EQ(run.counts.skips[0].second.places, (std::vector<std::string>{"q.tsv:3 \"05/13/2011 10:00 AM\""}));
}

TEST(QueryGrouping, DatesThatContradictTheOrderStopTheRunNamingTheOption) {
    // Read month first until a value shows the day first: what was read is wrong.
    const std::string late = refusalOf(timeRows({"05/06/2011 10:00 AM", "13/06/2011 10:00 AM"}), PrepareOptions{});
    EXPECT_THAT(late, HasSubstr("--date-order dmy"));
    EXPECT_THAT(late, HasSubstr("13/06/2011"));
    // Values that show both orders.
    const std::string both = refusalOf(timeRows({"13/05/2011 10:00 AM", "05/13/2011 10:00 AM"}), PrepareOptions{});
    EXPECT_THAT(both, HasSubstr("q.tsv"));
    EXPECT_THAT(both, HasSubstr("--date-order"));
}

// .NET and database exports write 0001-01-01 for "no date".
TEST(QueryGrouping, DatesBefore1900AreSkippedAsPlaceholders) {
    const Conversion run = convert(
        timeRows({"0001-01-01 00:00:00", "2006-03-01 07:00:00", "0000-01-01 00:00:00", "1899-12-31 23:59:59"}),
        PrepareOptions{});
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(run.table, "1,b,1,7\n");
    ASSERT_EQ(run.counts.skips.size(), 1u);
    // One reason covers all three, the year 0 included, and 31 December 1899 at its last second is
    // still before the limit.
    EXPECT_THAT(run.counts.skips[0].first, HasSubstr("before 1900"));
    EXPECT_EQ(run.counts.skips[0].second.count, 3);
}

}  // namespace
