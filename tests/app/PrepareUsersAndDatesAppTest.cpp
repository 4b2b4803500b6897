// satellites-prepare on who the users are and when their rows happened: --users with the log's
// own ids under --renumber-users, blank ids, and the order of day and month settled from the
// whole column before any row is judged.
#include "TempFolder.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool says(const ToolRun& run, const std::string& text) {
    return run.err.find(text) != std::string::npos;
}

// One user's queries q0, q1, ... at `times`.
std::string logOfTimes(const std::vector<std::string>& times) {
    std::string log = "user,query,time\n";
    for (std::size_t i = 0; i < times.size(); ++i) {
        log += "1,q" + std::to_string(i) + "," + times[i] + "\n";
    }
    return log;
}

// The ids sort as text ("12" < "5" < "7" < "alice"), so the numbers differ from the ids.
const std::string renumberedLog =
    "user,query,time\n"
    "5,five,2006-03-01 10:00:00\n"
    "12,twelve,2006-03-01 11:00:00\n"
    "7,seven,2006-03-02 09:00:00\n"
    "alice,hers,2006-03-03 08:00:00\n";

TEST(PrepareUsersAndDatesApp, RenumberedUsersAreChosenByTheLogsOwnIds) {
    TempFolder in;
    in.write("q.csv", renumberedLog);
    in.write("ids.txt", "alice\n\n5\nnobody\n");
    const struct {
        std::vector<std::string> users;
        const char* table;
        const char* said;  // in the summary
    } cases[] = {
        {{"--users", "5"}, "2,five,1,10\n", "users kept"},
        {{"--users", "alice,7"}, "3,seven,2,9\n4,hers,3,8\n", "users kept"},
        {{"--users", "@" + in.file("ids.txt")}, "2,five,1,10\n4,hers,3,8\n",
         "1 ids given to --users have no usable query in the input: \"nobody\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.users[1]);
        TempFolder out;
        const ToolRun run = runPrepare({"--queries", in.file("q.csv"), "--out", out.path, "--renumber-users"}, c.users);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(out.read("varo_data.csv"), c.table);
        EXPECT_EQ(out.read("users.csv"), "number,user\n1,12\n2,5\n3,7\n4,alice\n");
        EXPECT_TRUE(says(run, c.said)) << run.err;
    }
    // Without the option the ids are the program's numbers, and a name is refused as one.
    TempFolder out;
    const ToolRun named = runPrepare({"--queries", in.file("q.csv"), "--out", out.path, "--users", "alice"});
    EXPECT_EQ(named.status, 2);
    EXPECT_TRUE(says(named, "\"alice\" is not a user id")) << named.err;
    EXPECT_TRUE(says(named, "--renumber-users")) << named.err;
}

TEST(PrepareUsersAndDatesApp, BlankUserIdsAreSkippedWithRenumberingAsWithout) {
    TempFolder in;
    in.write("q.csv",
             "user,query,time\n"
             "bob,his,2006-03-01 10:00:00\n"
             ",nobody's,2006-03-01 11:00:00\n"
             "  ,blank,2006-03-01 12:00:00\n"
             "ann,hers,2006-03-02 09:00:00\n");
    TempFolder out;
    const ToolRun run = runPrepare({"--queries", in.file("q.csv"), "--out", out.path, "--renumber-users"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(out.read("users.csv"), "number,user\n1,ann\n2,bob\n");
    EXPECT_EQ(out.read("varo_data.csv"), "1,hers,2,9\n2,his,1,10\n");
    EXPECT_TRUE(says(run, "user id is not a whole number")) << run.err;
    EXPECT_TRUE(says(run, "q.csv:3")) << run.err;
}

// Dates with the year last: only a value that is a real date in exactly one order decides, and
// it decides for every row, those before it too.
TEST(PrepareUsersAndDatesApp, TheWholeColumnSettlesTheOrderOfDayAndMonth) {
    const struct {
        const char* name;
        std::vector<std::string> times;
        const char* table;
        const char* said;
    } cases[] = {
        {"a 24-hour time before the row that decides",
         {"05/06/2011 14:00", "13/06/2011 09:00"},
         "1,q0,5,14\n1,q1,13,9\n",
         "dates with the year last have the day first, as \"13/06/2011 09:00\" (q.csv:3) shows"},
        {"a value on no calendar decides nothing",
         {"31/02/2011 10:00", "05/06/2011 14:00", "04/07/2011 9:00 AM"},
         "1,q2,7,9\n",
         "could have the day or the month first"},
        {"a placeholder decides nothing",
         {"31/12/0001 00:00", "01/02/2011 14:00", "01/02/2011 3:00 PM"},
         "1,q2,2,15\n",
         "could have the day or the month first"},
        {"month first, shown late",
         {"05/06/2011 14:00", "06/13/2011 9:00 PM"},
         "1,q0,6,14\n1,q1,13,21\n",
         "have the month first, as \"06/13/2011 9:00 PM\" (q.csv:3) shows"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder in;
        TempFolder out;
        in.write("q.csv", logOfTimes(c.times));
        const ToolRun run = runPrepare({"--queries", in.file("q.csv"), "--out", out.path});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(out.read("varo_data.csv"), c.table);
        EXPECT_TRUE(says(run, c.said)) << run.err;
    }
}

TEST(PrepareUsersAndDatesApp, DatesShowingBothOrdersAreRefusedNamingTwo) {
    TempFolder in;
    TempFolder out;
    in.write("q.csv", "user,query,time\n1,a,05/06/2011 10:00\n1,b,06/13/2011 10:00\n1,c,13/06/2011 10:00\n");
    const ToolRun run = runPrepare({"--queries", in.file("q.csv"), "--out", out.path});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(says(run, "\"13/06/2011 10:00\" (q.csv:4)")) << run.err;
    EXPECT_TRUE(says(run, "\"06/13/2011 10:00\" (q.csv:3)")) << run.err;
    EXPECT_TRUE(says(run, "--date-order")) << run.err;
    EXPECT_TRUE(out.names().empty());
}

// Runs of digits that read both as seconds since 1970 and as yyyymmddhh[mm[ss]] are judged by
// the column: a value that reads only one way decides, and where none does the run names both.
TEST(PrepareUsersAndDatesApp, DigitTimesAreReadAsTheColumnShowsOrRefusedNamingBothReadings) {
    const struct {
        const char* name;
        std::vector<std::string> times;
        std::vector<std::string> extra;
        const char* table;  // null: refused
        const char* said;
    } cases[] = {
        {"every value reads both ways", {"2006030107", "200603022315"}, {}, nullptr,
         "\"2006030107\" (q.csv:2) read as 2006-03-01 07:00:00 (yyyymmddhh[mm[ss]]) or as 2033-07-26 22:35:07 "
         "(seconds since 1970)"},
        {"named", {"2006030107", "200603022315"}, {"--digit-times", "compact"}, "1,q0,1,7\n1,q1,2,23\n",
         "--digit-times compact"},
        {"a value with seconds decides", {"2006030107", "20060302231512"}, {}, "1,q0,1,7\n1,q1,2,23\n",
         "as \"20060302231512\" (q.csv:3) shows"},
        {"a value that is only seconds since 1970 decides", {"1298937600", "2006030107"}, {}, "1,q0,1,0\n1,q1,26,22\n",
         "seconds since 1970"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder in;
        TempFolder out;
        in.write("q.csv", logOfTimes(c.times));
        const ToolRun run = runPrepare({"--queries", in.file("q.csv"), "--out", out.path}, c.extra);
        if (c.table == nullptr) {
            EXPECT_EQ(run.status, 2) << run.err;
            EXPECT_TRUE(says(run, "--digit-times compact or --digit-times epoch")) << run.err;
            EXPECT_TRUE(out.names().empty());
        } else {
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(out.read("varo_data.csv"), c.table);
        }
        EXPECT_TRUE(says(run, c.said)) << run.err;
    }
}

// The night the clocks go back, 01:30 comes twice: under two offsets the rows are two queries;
// a row repeated under one offset (a click) is still one.
TEST(PrepareUsersAndDatesApp, ClocksThatReadTheSameUnderTwoOffsetsAreTwoInstants) {
    TempFolder in;
    TempFolder out;
    in.write("q.csv",
             "user,query,time\n"
             "1,weather,2006-10-29T01:30:00+02:00\n"
             "1,weather,2006-10-29T01:30:00+02:00\n"
             "1,weather,2006-10-29T01:30:00+01:00\n"
             "1,trains,2006-10-29T01:30:00Z\n"
             "1,trains,2006-10-29T01:30:00+00:00\n");
    const ToolRun run = runPrepare({"--queries", in.file("q.csv"), "--out", out.path});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(out.read("varo_data.csv"), "1,trains,29,1\n1,weather,29,1\n1,weather,29,1\n");
    EXPECT_TRUE(says(run, "2 click rows merged")) << run.err;
}

// Whatever a field holds, a message quoting it sends no control character to the terminal.
TEST(PrepareUsersAndDatesApp, FieldsQuotedInMessagesReachTheTerminalCleaned) {
    const std::string escape = "\x1b]0;owned\x07\x1b[2J";
    const struct {
        const char* name;
        std::string log;
        std::vector<std::string> extra;
        const char* said;
    } cases[] = {
        {"a date in the order's refusal",
         "user,query,time\n1,a,06/13/2011 10:00\n1,b,13/06/2011 10:00" + escape + "\n", {}, "day first"},
        {"a header without a user", "who" + escape + ",query,time\n1,a,2006-03-01 10:00:00\n", {}, "no column"},
        {"a column named that is not there", "user,query,time\n1,a,2006-03-01 10:00:00\n",
         {"--query-columns", "user," + escape + ",time"}, "no column named"},
        {"an id given to --users", "user,query,time\n1,a,2006-03-01 10:00:00\n", {"--users", "1," + escape},
         "is not a user id"},
        {"epoch times", "user,query,time\n1,a,1298937600" + escape + "\n1,b,1298937600\n", {}, "seconds since 1970"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder in;
        TempFolder out;
        in.write("q.csv", c.log);
        const ToolRun run = runPrepare({"--queries", in.file("q.csv"), "--out", out.path}, c.extra);
        EXPECT_TRUE(says(run, c.said)) << run.err;
        for (const char byte : run.err) {
            if (static_cast<unsigned char>(byte) < 0x20 && byte != '\n') {
                ADD_FAILURE() << "control byte " << int(byte) << " in: " << run.err;
                break;
            }
        }
    }
}

}  // namespace
