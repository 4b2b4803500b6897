// satellites-prepare on the shapes real exports take: a time in two columns, ISO times with a
// zone, one-digit hours, rows without their trailing empty fields, user ids beyond 32 bits,
// placeholder queries, and headers whose names a first guess gets wrong. Each fixture is written
// from records held here; the tables must be what those records make, and the program must count
// the systems and pillars the records give.
#include "LoadedCounts.h"
#include "TableModel.h"
#include "TempFolder.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

std::string formatted(const char* pattern, int a, int b, int c = 0) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

// A record of March 2006 as the converter should write it: day of the month, hour as written.
struct Record {
    int64_t user = 0;  // queries only
    std::string text;
    int day = 1;
    int hour = 0;
    int minute = 0;
    bool kept = true;  // false: the converter must leave it out
};

std::string usDate(const Record& r) {
    return formatted("03/%02d/2006", r.day, 0);
}

// 12-hour clock with a one-digit hour where it has one: "6:54 PM".
std::string usClock(const Record& r) {
    const int hour12 = r.hour % 12 == 0 ? 12 : r.hour % 12;
    return formatted("%d:%02d", hour12, r.minute) + (r.hour < 12 ? " AM" : " PM");
}

std::string isoDate(const Record& r) {
    return formatted("2006-03-%02d", r.day, 0);
}

// `count` queries of one user, at distinct times in time order, from day `firstDay`.
std::vector<Record> queriesOf(int64_t user, int count, int firstDay) {
    std::vector<Record> records;
    for (int i = 0; i < count; ++i) {
        records.push_back({user, "u" + std::to_string(user) + " q" + std::to_string(i), firstDay + i / 6,
                           1 + 3 * (i % 6), 7 * i % 60, true});
    }
    return records;
}

void append(std::vector<Record>& to, const std::vector<Record>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// What the converter must write for `records`, in their order.
std::string tableOf(const std::vector<Record>& records, bool withUser) {
    std::string table;
    for (const Record& r : records) {
        if (r.kept) {
            table += (withUser ? std::to_string(r.user) + "," : "") + r.text + "," + std::to_string(r.day) + "," +
                     std::to_string(r.hour) + "\n";
        }
    }
    return table;
}

TEST(PrepareShapesApp, ExportsInFormerlyRefusedShapesConvertAndLoadWithTheirCounts) {
    TempFolder in;
    TempFolder out;
    std::vector<Record> queries;

    // A published log whose rows stop after the query time when nothing was clicked, hours of
    // one digit, a withheld ("-") and an empty query.
    std::vector<Record> q1 = queriesOf(1, 10, 1);
    q1.push_back({1, "-", 3, 20, 0, false});
    q1.push_back({1, "", 3, 21, 0, false});
    append(q1, queriesOf(2, 9, 4));
    q1.push_back({2, "-", 6, 22, 0, false});
    append(q1, queriesOf(3, 11, 7));
    std::string log = "AnonID\tQuery\tQueryTime\tItemRank\tClickURL\n";
    for (std::size_t i = 0; i < q1.size(); ++i) {
        const Record& r = q1[i];
        const std::string row =
            std::to_string(r.user) + "\t" + r.text + "\t" + isoDate(r) + formatted(" %d:%02d:12", r.hour, r.minute);
        log += row + "\n";
        if (i % 4 == 0 && r.kept) {
            log += row + "\t1\thttp://example.com/\n";  // a click, merged into its query
        }
    }
    in.write("q1.tsv", log);
    append(queries, q1);

    // Session ids before user ids; ISO times in four zones, the hour kept as written.
    std::vector<Record> q2 = queriesOf(10, 12, 2);
    append(q2, queriesOf(11, 10, 5));
    const char* const zones[] = {"Z", ".123Z", "+02:00", "-07:00"};
    log = "SessionID,UserID,Query,QueryTime\n";
    for (std::size_t i = 0; i < q2.size(); ++i) {
        const Record& r = q2[i];
        log += std::to_string(500 + i / 4) + "," + std::to_string(r.user) + "," + r.text + "," + isoDate(r) +
               formatted("T%02d:%02d:00", r.hour, r.minute) + zones[i % 4] + "\n";
    }
    in.write("q2.csv", log);
    append(queries, q2);

    // A row id before the user id; the date and the 12-hour time in two columns.
    std::vector<Record> q3 = queriesOf(20, 10, 3);
    append(q3, queriesOf(21, 8, 9));
    log = "id,user_id,query,date,time\n";
    for (std::size_t i = 0; i < q3.size(); ++i) {
        log += std::to_string(i + 1) + "," + std::to_string(q3[i].user) + "," + q3[i].text + "," + usDate(q3[i]) + "," +
               usClock(q3[i]) + "\n";
    }
    in.write("q3.csv", log);
    append(queries, q3);

    // A query id before the user id; dates off the calendar; ids beyond 32 bits.
    std::vector<Record> q4 = queriesOf(30, 10, 1);
    append(q4, queriesOf(31, 9, 2));
    append(q4, queriesOf(3000000000LL, 10, 3));
    for (Record& r : q4) {
        r.kept = r.user != 3000000000LL;
    }
    log = "query_id,user_id,query,timestamp\n";
    for (std::size_t i = 0; i < q4.size(); ++i) {
        log += std::to_string(i) + "," + std::to_string(q4[i].user) + "," + q4[i].text + "," + isoDate(q4[i]) +
               formatted("T%02d:%02d:00", q4[i].hour, q4[i].minute) + "\n";
        if (q4[i].user == 31 && i % 3 == 0) {
            for (const char* impossible : {"0000-00-00 00:00:00", "2006-02-30 10:00:00", "2006-03-05 10:00:60"}) {
                log += "0,31,never " + std::to_string(i) + "," + impossible + "\n";
            }
        }
    }
    in.write("q4.csv", log);
    append(queries, q4);

    // Checkouts: a due date before the checkout time, one-digit hours; and the date and the
    // time in two columns.
    const std::vector<Record> c1 = {{0, "Rome", 1, 6, 54}, {0, "Oslo", 2, 18, 5}, {0, "Lima", 9, 12, 0}};
    log = "Title,Due Date,Checkout Date Time\n";
    for (const Record& r : c1) {
        log += r.text + "," + formatted("03/%02d/2006", r.day + 21, 0) + "," + usDate(r) + " " + usClock(r) + "\n";
    }
    in.write("c1.csv", log);
    const std::vector<Record> c2 = {{0, "Kyiv", 4, 0, 15}, {0, "Baku", 5, 23, 15}};
    log = "Title,CheckoutDate,CheckoutTime\n";
    for (const Record& r : c2) {
        log += r.text + "," + usDate(r) + "," + usClock(r) + "\n";
    }
    in.write("c2.csv", log);
    std::vector<Record> checkouts = c1;
    append(checkouts, c2);

    const ToolRun run = runPrepare({"--queries", in.file("q1.tsv"), in.file("q2.csv"), in.file("q3.csv"),
                                    in.file("q4.csv"), "--checkouts", in.file("c1.csv"), in.file("c2.csv"), "--out",
                                    out.path});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(out.read("varo_data.csv"), tableOf(queries, true));
    EXPECT_EQ(out.read("tesk_data.csv"), tableOf(checkouts, false));
    for (const char* expected : {
             "queries: user=AnonID text=Query time=QueryTime (q1.tsv)\n",
             "queries: user=UserID text=Query time=QueryTime (q2.csv)\n",
             "queries: user=user_id text=query time=date+time (q3.csv)\n",
             "queries: user=user_id text=query time=timestamp (q4.csv)\n",
             "checkouts: title=Title time=Checkout Date Time (c1.csv)\n",
             "checkouts: title=Title time=CheckoutDate+CheckoutTime (c2.csv)\n",
             "skipped 3 (placeholder query, \"-\" or empty (--keep-placeholders keeps them)), first at q1.tsv:",
             "skipped 9 (time in column timestamp cannot be read), first at q4.csv:15 \"0000-00-00 00:00:00\" "
             "q4.csv:16 \"2006-02-30 10:00:00\" q4.csv:17 \"2006-03-05 10:00:60\"",
             "skipped 10 (user id beyond the 32 bits the program reads), first at q4.csv:",
             "  user id 3000000000 is beyond 2147483647, the largest the program reads\n",
         }) {
        EXPECT_NE(run.err.find(expected), std::string::npos) << expected << "\n" << run.err;
    }
    // The program's counts: runs of ten or more queries of one user, and every checkout.
    EXPECT_EQ(countsLoadedFrom(out.path),
              std::to_string(tablemodel::systemsIn(tableOf(queries, true))) + " systems\n" +
                  std::to_string(tablemodel::pillarsIn(tableOf(checkouts, false))) + " pillars\n");

    // Kept as queries on request: user 2 then has ten.
    for (Record& r : q1) {
        r.kept = true;
    }
    TempFolder kept;
    const ToolRun keeping =
        runPrepare({"--queries", in.file("q1.tsv"), "--out", kept.path, "--keep-placeholders", "--min-queries", "10"});
    ASSERT_EQ(keeping.status, 0) << keeping.err;
    EXPECT_EQ(kept.read("varo_data.csv"), tableOf(q1, true));
}

struct ColumnCase {
    const char* name;
    std::map<std::string, std::string> files;  // name -> content; "q.csv" holds the queries
    std::vector<std::string> extraArgs;        // file names among them are given as paths
    int status;
    std::string queries;    // the tables written, when the status is 0
    std::string checkouts;
    std::string message;    // in the standard error
};

const std::string twoQueries = "7,a,1,1\n7,b,1,2\n";
const std::string someQueries = "user,query,time\n7,a,2006-03-01 01:00:00\n7,b,2006-03-01 02:00:00\n";

TEST(PrepareShapesApp, ColumnsAreChosenByNameThenByValueOrByTheUserAndNamedInTheSummary) {
    const std::string catalogue = "ItemType,BibNum,Title\nacbk,11,Rome\nacbk,12,Paris\njcbk,13,Oslo\n";
    const ColumnCase cases[] = {
        {"session id before user id",
         {{"q.csv", "SessionID,UserID,Query,QueryTime\n900,7,a,2006-03-01 01:00:00\n901,7,b,2006-03-01 02:00:00\n"}},
         {}, 0, twoQueries, "", "queries: user=UserID text=Query time=QueryTime (q.csv)\n"},
        {"row id before user id",
         {{"q.csv", "id,user_id,query,timestamp\n1,7,a,2006-03-01 01:00:00\n2,7,b,2006-03-01 02:00:00\n"}},
         {}, 0, twoQueries, "", "queries: user=user_id text=query time=timestamp (q.csv)\n"},
        {"query id before user id and query",
         {{"q.csv", "query_id,user_id,query,timestamp\n1,7,a,2006-03-01 01:00:00\n2,7,b,2006-03-01 02:00:00\n"}},
         {}, 0, twoQueries, "", "queries: user=user_id text=query time=timestamp (q.csv)\n"},
        {"a user name and a user number: the whole numbers are the ids",
         {{"q.csv", "UserName,UserNumber,Query,Time\nann,7,a,2006-03-01 01:00:00\nann,7,b,2006-03-01 02:00:00\n"}},
         {}, 0, twoQueries, "", "queries: user=UserNumber text=Query time=Time (q.csv)\n"},
        {"two columns of user numbers: the user chooses",
         {{"q.csv", "UserA,UserB,Query,Time\n1,7,a,2006-03-01 01:00:00\n2,7,b,2006-03-01 02:00:00\n"}},
         {}, 2, "", "",
         "q.csv: the columns UserA and UserB could both be the user id; name the one to use with "
         "--query-columns USER,TEXT,TIME\n"},
        {"a due date before the checkout time",
         {{"q.csv", someQueries}, {"c.csv", "Title,Due Date,Checkout Date Time\nRome,03/22/2006,03/01/2006 7:05 AM\n"}},
         {"--checkouts", "c.csv"}, 0, twoQueries, "Rome,1,7\n",
         "checkouts: title=Title time=Checkout Date Time (c.csv)\n"},
        {"a catalogue whose first column is the item type",
         {{"q.csv", someQueries}, {"cat.csv", catalogue},
          {"c.csv", "BibNumber,ItemType,CheckoutDateTime\n12,acbk,2006-03-01 07:00:00\n13,jcbk,2006-03-02 08:00:00\n"}},
         {"--checkouts", "c.csv", "--catalogue", "cat.csv"}, 0, twoQueries, "Paris,1,7\nOslo,2,8\n",
         "catalogue: id=BibNum title=Title (cat.csv)\n"},
        {"no checkout id in the catalogue",
         {{"q.csv", someQueries}, {"cat.csv", catalogue},
          {"c.csv", "BibNumber,CheckoutDateTime\n99,2006-03-01 07:00:00\n98,2006-03-02 08:00:00\n"}},
         {"--checkouts", "c.csv", "--catalogue", "cat.csv"}, 1, "", "",
         "no checkout item id is in the catalogue: the checkouts' column BibNumber holds ids such as \"99\", the "
         "catalogue's column BibNum ids such as \"11\"; name the matching columns with --checkout-columns ID,TIME "
         "and --catalogue-columns ID,TITLE\n"},
        {"checkouts with ids and no catalogue",
         {{"q.csv", someQueries}, {"c.csv", "BibNumber,CheckoutDateTime\n11,2006-03-01 07:00:00\n"}},
         {"--checkouts", "c.csv"}, 1, "", "",
         "c.csv: no column for the title in the header (BibNumber, CheckoutDateTime); checkouts that carry item ids "
         "instead take their titles from a catalogue (--catalogue FILE)\n"},
    };
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder in;
        TempFolder out;
        for (const auto& [name, content] : c.files) {
            in.write(name, content);
        }
        // A folder the run has to make, so that a refusal is also seen to take it away again.
        const std::string made = out.file("made");
        std::vector<std::string> args = {"--queries", in.file("q.csv"), "--out", made};
        for (const std::string& arg : c.extraArgs) {
            args.push_back(c.files.count(arg) ? in.file(arg) : arg);
        }
        const ToolRun run = runPrepare(args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        if (c.status == 0) {
            EXPECT_EQ(out.read("made/varo_data.csv"), c.queries);
            EXPECT_EQ(out.read("made/tesk_data.csv"), c.checkouts);
        } else {
            EXPECT_EQ(out.names(), std::vector<std::string>{});
        }
    }
}

}  // namespace
