// What satellites-prepare writes, and what it refuses to write over, seen from outside.
#include "TempFolder.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

const std::string queryHeader = "AnonID\tQuery\tQueryTime\n";

// A failed run reports what it read, but no table as written.
TEST(PrepareOutputApp, AFailedRunsSummaryCallsNothingWritten) {
    TempFolder in;
    TempFolder out;
    in.write("q.txt", queryHeader + "1\ta\t2006-03-01 01:00:00\n2\tb\t2006-03-01 02:00:00\n");
    in.write("c.csv", "title,checkout_date\nCats,soon\n");
    const ToolRun run = runPrepare({"--queries", in.file("q.txt"), "--checkouts", in.file("c.csv"), "--out", out.path});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("no usable checkouts found"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("no table written"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("written,"), std::string::npos) << run.err;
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
        EXPECT_EQ(out.names(), (std::vector<std::string>{table}));
        EXPECT_EQ(out.read(std::string(table) + "/inside"), "the user's\n");
    }
}

// Days since the earliest record count from a real date, not from a "no date" placeholder.
TEST(PrepareOutputApp, SerialDaysStartAtTheEarliestKeptRow) {
    TempFolder in;
    TempFolder out;
    in.write("q.txt", queryHeader + "1\ta\t0001-01-01 00:00:00\n1\tb\t2006-03-01 01:00:00\n1\tc\t2006-03-03 02:00:00\n");
    const ToolRun run = runPrepare({"--queries", in.file("q.txt"), "--out", out.path, "--day", "serial"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(out.read("varo_data.csv"), "1,b,0,1\n1,c,2,2\n");
    EXPECT_NE(run.err.find("before 1900"), std::string::npos) << run.err;
}

}  // namespace
