// What satellites-prepare writes, and what it refuses to write over, seen from outside.
#include "TempFolder.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Runs the converter on small logs and checks its exit status, its messages and the files it
// leaves behind. Each test writes its inputs into one temporary folder and points --out at or
// inside a second, so tests share nothing but constants and helpers. Rows expected in
// varo_data.csv are user, query, day, hour, and in tesk_data.csv title, day, hour, with no header
// line. The day is that of the month unless --day serial asks for a count from the earliest row.
// Where a run must fail, the output folder must also be just as it was before.
const std::string queryHeader = "AnonID\tQuery\tQueryTime\n";

// A failed run reports what it read, but no table as written.
TEST(PrepareOutputApp, AFailedRunsSummaryCallsNothingWritten) {
    TempFolder in;
    TempFolder out;
    in.write("q.txt", queryHeader + "1\ta\t2006-03-01 01:00:00\n2\tb\t2006-03-01 02:00:00\n");
    // The queries are good and the only checkout has no readable date, so the run fails after it
    // has rows to report.
    in.write("c.csv", "title,checkout_date\nCats,soon\n");
    const ToolRun run = runPrepare({"--queries", in.file("q.txt"), "--checkouts", in.file("c.csv"), "--out", out.path});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("no usable checkouts found"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("no table written"), std::string::npos) << run.err;
    // Both searches must stop at the same place, so the first " written" has to end its line. A
    // count such as "2 written, 0 skipped" ahead of it would make the left search stop earlier and
    // the two positions differ.
    EXPECT_EQ(run.err.find(" written"), run.err.find(" written\n")) << run.err;  // only "no table written"
    EXPECT_TRUE(out.names().empty());
}

TEST(PrepareOutputApp, AFolderWhereATableGoesIsRefusedEvenWithForce) {
    for (const char* table : {"tesk_data.csv", "varo_data.csv"}) {
        SCOPED_TRACE(table);
        TempFolder in;
        TempFolder out;
        in.write("q.txt", queryHeader + "1\ta\t2006-03-01 01:00:00\n");
        in.write("c.csv", "title,checkout_date\nCats,2006-03-01 01:00:00\n");
        ASSERT_EQ(mkdir(out.file(table).c_str(), 0755), 0);
        out.write(std::string(table) + "/inside", "the user's\n");
        const ToolRun run = runPrepare(
            {"--queries", in.file("q.txt"), "--checkouts", in.file("c.csv"), "--out", out.path, "--force"});
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.err.find(out.file(table) + " is a folder"), std::string::npos) << run.err;
        // The listing has only the folder itself, so neither the other table nor the font was left
        // behind, whichever of the two names is blocked.
        EXPECT_EQ(out.names(), (std::vector<std::string>{table}));
        EXPECT_EQ(out.read(std::string(table) + "/inside"), "the user's\n");
    }
}

// Days since the earliest record count from a real date, not from a "no date" placeholder.
TEST(PrepareOutputApp, SerialDaysStartAtTheEarliestKeptRow) {
    TempFolder in;
    TempFolder out;
    // The year 1 row is dropped before day 0 is chosen, so 2006-03-01 is day 0 and 2006-03-03 is
    // day 2. Counted from the placeholder, both would be days beyond 700,000.
    in.write("q.txt", queryHeader + "1\ta\t0001-01-01 00:00:00\n1\tb\t2006-03-01 01:00:00\n1\tc\t2006-03-03 02:00:00\n");
    const ToolRun run = runPrepare({"--queries", in.file("q.txt"), "--out", out.path, "--day", "serial"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(out.read("varo_data.csv"), "1,b,0,1\n1,c,2,2\n");
    EXPECT_NE(run.err.find("before 1900"), std::string::npos) << run.err;
}

// A newline at the end of the text adds no empty last line, so the size of the result is the
// number of table rows.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The file is looked at whole before its rows are read: a date before the one that shows the
// order reads in that order too.
TEST(PrepareOutputApp, DatesBeforeTheOneShowingTheOrderReadInIt) {
    TempFolder in;
    TempFolder out;
    in.write("q.txt", queryHeader + "1\ta\t05/06/2011 10:00 AM\n1\tb\t13/06/2011 10:00 AM\n");
    const ToolRun run = runPrepare({"--queries", in.file("q.txt"), "--out", out.path});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(out.read("varo_data.csv"), "1,a,5,10\n1,b,13,10\n");
    EXPECT_NE(run.err.find("have the day first, as \"13/06/2011 10:00 AM\" (q.txt:3)"), std::string::npos) << run.err;
}

// Seconds since 1970 are UTC; --utc-offset moves them to a local clock.
TEST(PrepareOutputApp, EpochTimesAreReadAsUtcOrOnTheClockGiven) {
    TempFolder in;
    // The first time is in seconds and the second in milliseconds, so one column mixes both units
    // and each row must still land on the right hour.
    in.write("q.csv", "user,query,time\n1,a,1298937600\n1,b,1298941200000\n");  // 2011-03-01 00:00 and 01:00 UTC
    // At +05:30, midnight UTC becomes 05:30 and is written as hour 5, the minutes dropped. At
    // -01:00 it falls back to 23:00 on 28 February, yet that row stays ahead of the one on day 1,
    // because rows follow time and not the day number.
    const struct {
        std::vector<std::string> extra;
        const char* table;
        const char* said;
    } cases[] = {
        {{}, "1,a,1,0\n1,b,1,1\n", "read as UTC; --utc-offset +HH:MM places them on a local clock"},
        {{"--utc-offset", "+05:30"}, "1,a,1,5\n1,b,1,6\n", "placed on the clock +05:30"},
        {{"--utc-offset", "-01:00"}, "1,a,28,23\n1,b,1,0\n", "placed on the clock -01:00"},
    };
    for (const auto& c : cases) {
        TempFolder out;
        std::vector<std::string> args = {"--queries", in.file("q.csv"), "--out", out.path};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const ToolRun run = runPrepare(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(out.read("varo_data.csv"), c.table);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    }
}

// Users known by UUIDs or names become 1, 2, ... in the order of their ids, with the key beside
// the tables.
TEST(PrepareOutputApp, RenumberedUsersGetNumbersInTheOrderOfTheirIdsAndAKey) {
    TempFolder in;
    TempFolder out;
    // The id starting with f comes first in the log but sorts last, so numbering by first
    // appearance would swap the two users. Its two rows must share the number 2.
    in.write("q.csv",
             "client_id,query,time\n"
             "f3b0c442-98fc-1c14-b39f-92d1282048c0,maps,2006-03-01 10:00:00\n"
             "0a1b2c3d-0000-4000-8000-000000000001,news,2006-03-01 11:00:00\n"
             "f3b0c442-98fc-1c14-b39f-92d1282048c0,trains,2006-03-02 09:00:00\n");
    const ToolRun run = runPrepare({"--queries", in.file("q.csv"), "--out", out.path, "--renumber-users"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(out.read("varo_data.csv"), "1,news,1,11\n2,maps,1,10\n2,trains,2,9\n");
    EXPECT_EQ(out.read("users.csv"),
              "number,user\n1,0a1b2c3d-0000-4000-8000-000000000001\n2,f3b0c442-98fc-1c14-b39f-92d1282048c0\n");
    EXPECT_NE(run.err.find("users.csv"), std::string::npos) << run.err;

    // A key left from such a run does not describe tables written without the option.
    in.write("numbered.csv", "user,query,time\n5,maps,2006-03-01 10:00:00\n");
    // The folder still holds the first run's tables and users.csv, hence --force. The stale key is
    // worth a message but does not fail the run.
    const ToolRun plain = runPrepare({"--queries", in.file("numbered.csv"), "--out", out.path, "--force"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_NE(plain.err.find("users.csv is the key of an earlier run with --renumber-users"), std::string::npos)
        << plain.err;
}

TEST(PrepareOutputApp, CheckoutsPerHourKeepsAUniformDrawOfEachHourTheSameEveryRun) {
    TempFolder in;
    in.write("q.txt", queryHeader + "1\ta\t2006-03-01 10:00:00\n");
    std::string checkouts = "title,checkout_date\n";
    // Hour 10 gets 40 titles and hour 11 only two. With a limit of 3, 37 are left out and the
    // quiet hour is kept whole, which gives 3 + 2 = 5 rows, the busy ones first.
    for (int i = 0; i < 40; ++i) checkouts += "busy " + std::to_string(i) + ",2006-03-01 10:15:00\n";
    checkouts += "quiet 1,2006-03-01 11:00:00\nquiet 2,2006-03-01 11:30:00\n";
    in.write("c.csv", checkouts);
    auto run = [&](const std::string& seed) {
        TempFolder out;
        const ToolRun ran = runPrepare({"--queries", in.file("q.txt"), "--checkouts", in.file("c.csv"), "--out",
                                        out.path, "--checkouts-per-hour", "3", "--seed", seed});
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot be
        // used in a lambda that returns one.
        EXPECT_EQ(ran.status, 0) << ran.err;
        EXPECT_NE(ran.err.find("37 checkouts left out by --checkouts-per-hour 3"), std::string::npos) << ran.err;
        return linesOf(out.read("tesk_data.csv"));
    };
    const std::vector<std::string> first = run("5");
    // Fatal, because the next check steps back two rows from the end.
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(first.end() - 2, first.end()),
              (std::vector<std::string>{"quiet 1,1,11", "quiet 2,1,11"}));
    EXPECT_EQ(run("5"), first);
    // Over seeds every busy title is drawn about equally often: 3 of 40, 400 runs' worth of
    // draws would take too long here, so look for spread instead: 12 seeds draw many titles.
    std::set<std::string> drawn;
    // Twelve draws of 3 out of 40 should show about 24 different titles, well above the bound of
    // 15, while a draw that ignored the seed would show only 3. Busy rows share day and hour, so
    // they differ by title alone.
    for (int seed = 0; seed < 12; ++seed) {
        const std::vector<std::string> lines = run(std::to_string(seed));
        drawn.insert(lines.begin(), lines.begin() + 3);
    }
    EXPECT_GT(drawn.size(), 15u);
}

// The program shows no text without its font: a new folder gets a copy of the one it uses.
TEST(PrepareOutputApp, TheFontIsCopiedIntoAFolderThatHasNone) {
    TempFolder in;
    TempFolder out;
    in.write("q.txt", queryHeader + "1\ta\t2006-03-01 10:00:00\n");
    const ToolRun run = runPrepare({"--queries", in.file("q.txt"), "--out", out.file("new")});
    ASSERT_EQ(run.status, 0) << run.err;
    std::ifstream fontFile(std::string(SATELLITES_SOURCE_DIR) + "/data/courier_new.ttf", std::ios::binary);
    const std::string font((std::istreambuf_iterator<char>(fontFile)), std::istreambuf_iterator<char>());
    // A font that could not be opened reads as empty, and the comparison below would then prove
    // nothing.
    ASSERT_FALSE(font.empty());
    // Compared inside EXPECT_TRUE so that a mismatch does not print two whole binary fonts.
    EXPECT_TRUE(out.read("new/courier_new.ttf") == font);
    EXPECT_NE(run.err.find("courier_new.ttf"), std::string::npos) << run.err;

    ASSERT_EQ(mkdir(out.file("own").c_str(), 0755), 0);
    out.write("own/courier_new.ttf", "the user's own\n");
    const ToolRun kept = runPrepare({"--queries", in.file("q.txt"), "--out", out.file("own")});
    ASSERT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(out.read("own/courier_new.ttf"), "the user's own\n");
}

}  // namespace
