// satellites-prepare on circulation exports that log events, not loans: a column saying what
// each row is (a loan, a return, a renewal, a local use) is found by its name or its values,
// and only loans are written, with a word on what was left out.
#include "TempFolder.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each run must be given --queries, so this one valid row lets a run succeed; the tests below
// check only the checkout table.
const std::string queries = "AnonID\tQuery\tQueryTime\n1\ta\t2006-03-01 01:00:00\n";

// Row i becomes "Book i" on March i + 1 at 10:00, so an expected "Book 5,6,10" points back to
// values[5]. The day has a fixed leading zero, which limits the list to nine values, and values go
// in unquoted, so one with a comma would shift the columns.
std::string checkoutsWith(const std::string& column, const std::vector<std::string>& values) {
    std::string log = "Title," + column + ",CheckoutDate\n";
    for (std::size_t i = 0; i < values.size(); ++i) {
        log += "Book " + std::to_string(i) + "," + values[i] + ",2006-03-0" + std::to_string(i + 1) + " 10:00:00\n";
    }
    return log;
}

TEST(PrepareCirculationEventsApp, OnlyLoansAreWrittenAndTheRestCountedByKind) {
    // Checkout (0) and ISSUE (5) are the loans. Return and check-in together make the expected "2
    // returns", and hold falls under other events.
    const std::vector<std::string> events = {"Checkout", "Return", "Renewal", "Local use", "check-in", "ISSUE", "hold"};
    const struct {
        const char* name;
        std::string log;
        std::vector<std::string> extra;
        const char* table;  // null: refused
        // Each text must appear in standard error; an empty list leaves only the status and the
        // table checked.
        std::vector<std::string> said;
    } cases[] = {
        {"named Event", checkoutsWith("Event", events), {}, "Book 0,1,10\nBook 5,6,10\n",
         {"left out by the event column Event: 2 returns, 1 renewals (--keep-renewals keeps them), 1 local uses, "
          "1 other events such as \"hold\""}},
        {"renewals kept", checkoutsWith("Event", events), {"--keep-renewals"},
         "Book 0,1,10\nBook 2,3,10\nBook 5,6,10\n", {"2 returns"}},
        {"found by its values", checkoutsWith("Code", {"ISSUE", "DISCHARGE", "ISSUE", "RENEW"}), {},
         "Book 0,1,10\nBook 2,3,10\n", {"event column Code: 1 returns, 1 renewals"}},
        {"a name that says so, values that do not", checkoutsWith("Action", {"A1", "B2", "A1"}), {}, nullptr,
         {"column Action", "\"A1\"", "--no-event-column", "--event-column"}},
        {"told it is not one", checkoutsWith("Action", {"A1", "B2", "A1"}), {"--no-event-column"},
         "Book 0,1,10\nBook 1,2,10\nBook 2,3,10\n", {}},
        {"item types are no events", checkoutsWith("ItemType", {"acbk", "acdvd", "acbk"}), {},
         "Book 0,1,10\nBook 1,2,10\nBook 2,3,10\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh folders for each case: without --force, a query table left by an earlier case
        // would itself end the run with status 2, the same status a refusal gives.
        TempFolder in;
        TempFolder out;
        in.write("q.tsv", queries);
        in.write("c.csv", c.log);
        const ToolRun run =
            runPrepare({"--queries", in.file("q.tsv"), "--checkouts", in.file("c.csv"), "--out", out.path}, c.extra);
        if (c.table == nullptr) {
            EXPECT_EQ(run.status, 2) << run.err;
            EXPECT_FALSE(out.exists("tesk_data.csv"));
        } else {
            // A failure here ends the whole test, so the remaining cases do not run.
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(out.read("tesk_data.csv"), c.table);
        }
        for (const std::string& text : c.said) {
            EXPECT_NE(run.err.find(text), std::string::npos) << text << "\n" << run.err;
        }
    }
}

}  // namespace
