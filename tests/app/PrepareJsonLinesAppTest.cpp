// satellites-prepare on JSON Lines exports, one object per line: read key by key, as a header's
// columns are, with what cannot be read counted.
#include "TempFolder.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the tool once on a query export and a checkout export, then compares both tables whole and
// looks for the chosen keys and the first unreadable line in its messages.
TEST(PrepareJsonLinesApp, ObjectsPerLineAreReadByTheirKeys) {
    TempFolder in;
    TempFolder out;
    // Key order differs between the first two objects, and the fourth line lacks its closing
    // brace.
    in.write("q.jsonl",
             "{\"AnonID\": 2, \"Query\": \"maps, london\", \"QueryTime\": \"2006-03-01 10:00:00\", \"ClickURL\": null}\n"
             "{\"QueryTime\": \"2006-03-02 11:00:00\", \"Query\": \"tr\\u00e4ins\", \"AnonID\": 2}\n"
             "\n"
             "{\"AnonID\": 1, \"Query\": \"weather\"\n"
             "{\"AnonID\": 1, \"Query\": \"weather\", \"QueryTime\": \"2006-03-03 09:00:00\"}\n");
    in.write("c.jsonl", "{\"title\": \"Cats\", \"checkout_date\": \"2006-03-01 10:30:00\"}\n");
    const ToolRun run =
        runPrepare({"--queries", in.file("q.jsonl"), "--checkouts", in.file("c.jsonl"), "--out", out.path});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(out.read("varo_data.csv"), "1,weather,3,9\n2,maps  london,1,10\n2,träins,2,11\n");
    EXPECT_EQ(out.read("tesk_data.csv"), "Cats,1,10\n");
    EXPECT_NE(run.err.find("user=AnonID text=Query time=QueryTime (q.jsonl)"), std::string::npos) << run.err;
    // The blank third line is not reported but still counts, so the broken object is at 4.
    EXPECT_NE(run.err.find("a line that is not a JSON object), first at q.jsonl:4"), std::string::npos) << run.err;
}

}  // namespace
