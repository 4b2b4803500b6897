// satellites-prepare on what comes around a header: a comment block, a report's title and
// period, a spreadsheet's sep= line before it, a Total row after the data; and headers that
// name no user, answered with the --query-columns line the file needs.
#include "TempFolder.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string rows = "1,weather,2006-03-01 10:00:00\n2,trains,2006-03-02 11:00:00\n";
const std::string table = "1,weather,1,10\n2,trains,2,11\n";

TEST(PrepareHeaderApp, TheHeaderIsFoundPastAPreambleAndSaid) {
    const struct {
        const char* name;
        std::string log;
        std::vector<std::string> extra;
        const char* said;
    } cases[] = {
        {"a comment block", "# exported by the search service\n# all times local\nuser,query,time\n" + rows, {},
         "the header is line 3 of q.csv: 2 lines before it skipped, the first \"# exported by the search service\""},
        {"a title and a period", "Search statistics\nPeriod: 01.03.2006 to 31.03.2006\n\nuser,query,time\n" + rows,
         {}, "the header is line 4 of q.csv: 3 lines before it skipped, the first \"Search statistics\""},
        {"a sep= line", "sep=;\nuser;query;time\n1;weather;2006-03-01 10:00:00\n2;trains;2006-03-02 11:00:00\n", {},
         "the header is line 2 of q.csv"},
        {"a Total row", "user,query,time\n" + rows + "Total,2,\n", {}, "a total row, not a record"},
        {"lines skipped as told", "Report\nuser,query,time\n" + rows, {"--skip-lines", "1"},
         "the header is line 2 of q.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder in;
        TempFolder out;
        in.write("q.csv", c.log);
        const ToolRun run = runPrepare({"--queries", in.file("q.csv"), "--out", out.path}, c.extra);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(out.read("varo_data.csv"), table);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    }
}

// Where no header can be found, the refusal quotes the first line and names the option.
TEST(PrepareHeaderApp, AHeaderNotFoundNamesTheOptionThatSkipsTheLinesBeforeIt) {
    TempFolder in;
    TempFolder out;
    in.write("q.csv", "Report, March\nBy day, all users\nwho,what,when\n" + rows);
    const ToolRun run = runPrepare({"--queries", in.file("q.csv"), "--out", out.path});
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("\"Report, March\""), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--skip-lines N"), std::string::npos) << run.err;
}

TEST(PrepareHeaderApp, HeadersThatNameNoUserAreAnsweredWithTheColumnsLine) {
    const struct {
        const char* name;
        std::string log;
        const char* line;
        const char* table;  // written when run with the line
    } cases[] = {
        {"a session log", "Time,Query,QueryID,SessionID,ResultCount\n2006-03-01 10:00:00,weather,7,31,10\n",
         "--query-columns SessionID,Query,Time", "31,weather,1,10\n"},
        {"German", "Benutzer-ID;Suchbegriff;Datum;Uhrzeit\n5;Wetter;01.03.2006;10:00\n",
         "--query-columns Benutzer-ID,Suchbegriff,Datum+Uhrzeit", "5,Wetter,1,10\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder in;
        TempFolder out;
        in.write("q.csv", c.log);
        const ToolRun run = runPrepare({"--queries", in.file("q.csv"), "--out", out.path});
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.err.find(c.line), std::string::npos) << run.err;
        // The line given is the way out.
        const std::string line = c.line;
        const std::size_t space = line.find(' ');
        const ToolRun again = runPrepare(
            {"--queries", in.file("q.csv"), "--out", out.path, line.substr(0, space), line.substr(space + 1)});
        EXPECT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(out.read("varo_data.csv"), c.table);
    }
}

}  // namespace
