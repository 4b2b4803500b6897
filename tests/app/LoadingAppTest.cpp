// Loading the two tables at start-up, seen from outside the process: the reader's notice lines,
// the count lines and the open error of a missing table.
#include "AppHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The index goes into the query text, so no two rows of a user are the same: queryRows(101, 12, 3,
// 4) runs from "101,query 0,3,4" to "101,query 11,3,4". Each row ends its own line, which lets the
// results be joined directly.
std::string queryRows(int user, int count, int day, int hour) {
    std::string rows;
    for (int i = 0; i < count; ++i) {
        rows += std::to_string(user) + ",query " + std::to_string(i) + "," + std::to_string(day) + "," +
                std::to_string(hour) + "\n";
    }
    return rows;
}

// Users of 12, 9 and 10 consecutive rows: the first and the last become systems.
const std::string fixtureQueries = "# user,query,day,hour\n" + queryRows(101, 12, 3, 4) + queryRows(202, 9, 5, 6) +
                                   "\n" + queryRows(303, 10, 7, 8);
// There is no header line here, so the three rows give the three pillars expected below.
const std::string fixtureCheckouts = "Map of Rome,3,4\nTax Forms,5,6\nA Short History of Music,9,9\n";

// The text ends with a newline so that calls can be chained with each other and with the count
// lines into one expected block.
std::string noticeLines(const std::string& file) {
    return "[notice ] [ofxCsv] loadFile\n"
           "[notice ]          filePath: " + file + "\n"
           "[notice ]          fileSeparator: ,\n"
           "[notice ]          fileComments: #\n";
}

TEST(LoadingApp, PrintsTheReaderNoticesThenTheCountsOfSystemsAndPillars) {
    AppHarness app(AppHarness::Options()
                       .withDataFile("courier_new.ttf", AppHarness::bundledFont())
                       .withDataFile("varo_data.csv", fixtureQueries)
                       .withDataFile("tesk_data.csv", fixtureCheckouts));
    ASSERT_TRUE(app.start()) << app.lastError();
    // The pillar count is the last line of the expected block, so once it has arrived the notices
    // and the system count before it can be checked without further waiting.
    ASSERT_TRUE(app.waitForStdout(" pillars\n")) << app.stdoutText() << "\nstderr:\n" << app.stderrText();

    // Both tables are opened before any record is made, so the eight notice lines come first.
    const std::string expected =
        noticeLines("varo_data.csv") + noticeLines("tesk_data.csv") + "2 systems\n3 pillars\n";
    // Searching for the block as one string allows other output before or after it, but none in
    // between, and fixes the order of the tables.
    EXPECT_NE(app.stdoutText().find(expected), std::string::npos) << app.stdoutText();
    // The search above would still succeed if a table were loaded a second time; this count would
    // not.
    EXPECT_EQ(app.countInStdout("[ofxCsv] loadFile"), 2);
    EXPECT_EQ(app.countInStderr("[ofxCsv]"), 0) << app.stderrText();

    ASSERT_TRUE(app.waitForWindow());
    app.quitWithEscape();
}

TEST(LoadingApp, MissingTablesAreReportedOnStandardErrorAndLoadAsEmpty) {
    AppHarness app(AppHarness::Options()
                       .withDataFile("courier_new.ttf", AppHarness::bundledFont())
                       .withDataFile("varo_data.csv", fixtureQueries));
    ASSERT_TRUE(app.start()) << app.lastError();
    ASSERT_TRUE(app.waitForStdout(" pillars\n")) << app.stdoutText() << "\nstderr:\n" << app.stderrText();
    // The notice is expected even for the absent table. The query fixture still gives 2 systems,
    // from the users with 12 and 10 rows.
    EXPECT_NE(app.stdoutText().find(noticeLines("tesk_data.csv") + "2 systems\n0 pillars\n"), std::string::npos)
        << app.stdoutText();
    EXPECT_NE(app.stderrText().find("[ofxCsv] Error opening tesk_data.csv.\n"), std::string::npos)
        << app.stderrText();
    // With the error for tesk_data.csv found above, a count of one means that varo_data.csv raised
    // none.
    EXPECT_EQ(app.countInStderr("[ofxCsv]"), 1);

    // The program runs on with what it loaded.
    ASSERT_TRUE(app.waitForWindow());
    EXPECT_TRUE(app.running());
    app.quitWithEscape();
}

TEST(LoadingApp, WithoutTablesBothCountsAreZero) {
    AppHarness app(AppHarness::Options().withDataFile("courier_new.ttf", AppHarness::bundledFont()));
    ASSERT_TRUE(app.start()) << app.lastError();
    ASSERT_TRUE(app.waitForStdout(" pillars\n")) << app.stdoutText() << "\nstderr:\n" << app.stderrText();
    EXPECT_NE(app.stdoutText().find("0 systems\n0 pillars\n"), std::string::npos) << app.stdoutText();
    // Both errors are in one search string, so they must be adjacent and the query table must come
    // first.
    EXPECT_NE(app.stderrText().find("[ofxCsv] Error opening varo_data.csv.\n[ofxCsv] Error opening tesk_data.csv.\n"),
              std::string::npos)
        << app.stderrText();
    ASSERT_TRUE(app.waitForWindow());
    app.quitWithEscape();
}

}  // namespace
