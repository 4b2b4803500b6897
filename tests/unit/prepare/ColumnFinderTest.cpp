/*
 * Checks how findColumns maps the columns of a table header to the roles a run asks for, by common
 * names, by names the user gives, or by position. The tests pass a header, a list of requests and
 * the user's names, and get back one list of candidate ColumnSets per request, in request order,
 * holding zero-based column indices. One candidate means the name settled it, several mean a tie.
 * A column that cannot be found gives an empty result and a text in error, while a wanted name
 * that stands twice throws ColumnChoiceNeeded.
 */
#include "ColumnFinder.h"

#include "QueryRows.h"

#include <gtest/gtest.h>

namespace {

// The expected sets and the named columns below rely on the order of these requests: user, query
// text, time.
const std::vector<ColumnRequest>& queryRequests = QueryRowFilter::requests();
// The time request carries the word "checkout" because a checkout table may also have a due date:
// with "Due Date" at 1 and "Checkout Date Time" at 2, the answer must be 2.
const std::vector<ColumnRequest> checkoutRequests = {{ColumnRole::Title, "title", "title", {}, ""},
                                                     {ColumnRole::Time, "checkout time", "time", {"checkout"}, ""}};
const std::vector<ColumnRequest> catalogueRequests = {{ColumnRole::ItemId, "item id", "id", {}, ""},
                                                      {ColumnRole::Title, "title", "title", {}, ""}};

// The columns when every request is settled by its name.
std::vector<ColumnSet> settled(const std::vector<std::vector<ColumnSet>>& found) {
    // A refused header comes in as an empty list and goes out as one, so the caller's comparison
    // with the expected sets fails and prints the error.
    std::vector<ColumnSet> sets;
    for (const std::vector<ColumnSet>& candidates : found) {
        EXPECT_EQ(candidates.size(), 1u);
        sets.push_back(candidates.front());
    }
    return sets;
}

TEST(ColumnFinder, FindsColumnsByCommonNames) {
    const struct {
        const char* name;
        std::vector<std::string> header;
        std::vector<ColumnRequest> requests;
        // One set per request. A set of two is a date column followed by a time column, whatever
        // their order in the header: "Time", "user", "Date", "query" gives {2, 0} for the time.
        std::vector<ColumnSet> expected;
    } cases[] = {
        // "Query" is the text although "QueryTime" contains it too.
        {"published query log", {"AnonID", "Query", "QueryTime", "ItemRank", "ClickURL"}, queryRequests, {{0}, {1}, {2}}},
        {"other order, case and underscores", {"query_time", "SEARCH TEXT", "user_id"}, queryRequests, {{2}, {1}, {0}}},
        {"uid", {"uid", "text", "date"}, queryRequests, {{0}, {1}, {2}}},
        // A name with "user" in it beats one that only ends in "id", wherever they stand.
        {"session before user", {"SessionID", "UserID", "Query", "QueryTime"}, queryRequests, {{1}, {2}, {3}}},
        {"row id before user id", {"id", "user_id", "query", "timestamp"}, queryRequests, {{1}, {2}, {3}}},
        // The exact keyword beats a name that contains it.
        {"query id before query", {"query_id", "user_id", "query", "timestamp"}, queryRequests, {{1}, {2}, {3}}},
        // A name that says what else it identifies is never the user, however its values look.
        {"client id beside a query id", {"client_id", "query_id", "query", "timestamp"}, queryRequests,
         {{0}, {2}, {3}}},
        {"item, document and session ids beside an account id",
         {"item_id", "DocID", "session id", "SearchID", "account_id", "text", "time"}, queryRequests, {{4}, {5}, {6}}},
        {"checkout time after a due date", {"Title", "Due Date", "Checkout Date Time"}, checkoutRequests, {{0}, {2}}},
        {"date and time in two columns", {"Title", "CheckoutDate", "CheckoutTime", "DueDate"}, checkoutRequests,
         {{0}, {1, 2}}},
        {"plain date and time", {"Time", "user", "Date", "query"}, queryRequests, {{1}, {3}, {2, 0}}},
        {"catalogue", {"BibNum", "Title", "Author", "ISBN"}, catalogueRequests, {{0}, {1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(settled(findColumns(c.header, c.requests, {}, error)), c.expected) << error;
    }
}

TEST(ColumnFinder, NamesThatTieAreAllReturnedForTheValuesToDecide) {
    std::string error;
    // ItemType and BibNum both fit the item id, so the first request gets two candidates of one
    // column each, in header order. {{0}, {1}} is a choice between columns; {{0, 1}} would be one
    // pair to join.
    const auto catalogue = findColumns({"ItemType", "BibNum", "Title"}, catalogueRequests, {}, error);
    ASSERT_EQ(catalogue.size(), 2u);
    EXPECT_EQ(catalogue[0], (std::vector<ColumnSet>{{0}, {1}}));
    const auto users = findColumns({"UserName", "UserNumber", "Query", "Time"}, queryRequests, {}, error);
    ASSERT_EQ(users.size(), 3u);
    EXPECT_EQ(users[0], (std::vector<ColumnSet>{{0}, {1}}));
    EXPECT_EQ(users[1], (std::vector<ColumnSet>{{2}}));
}

TEST(ColumnFinder, CheckoutsAreKeyedTheWayTheCatalogueIs) {
    const std::vector<std::string> header = {"ItemBarcode", "ItemType", "BibNumber", "CheckoutDateTime"};
    ColumnRequest id{ColumnRole::ItemId, "item id", "id", {}, ""};
    const ColumnRequest time{ColumnRole::Time, "time", "time", {}, ""};
    std::string error;
    // The catalogue's key name is reduced to the role's keywords, and these steer the choice among
    // the checkout columns: from "BibNum" comes a preference that picks BibNumber, at 2, over
    // ItemBarcode and ItemType.
    id.preferred = roleKeywordsIn(ColumnRole::ItemId, "BibNum");
    EXPECT_EQ(settled(findColumns(header, {id, time}, {}, error)), (std::vector<ColumnSet>{{2}, {3}}));
    // Both share "item": the ids themselves decide (see TableInput).
    id.preferred = roleKeywordsIn(ColumnRole::ItemId, "Item_Barcode");
    EXPECT_EQ(findColumns(header, {id, time}, {}, error)[0], (std::vector<ColumnSet>{{0}, {1}}));
}

TEST(ColumnFinder, NamedColumnsAndMissingOnes) {
    std::string error;
    // Names given by the user go by request order and match without regard to case or spaces, so
    // "w hen" finds "when".
    EXPECT_EQ(settled(findColumns({"who", "what", "when"}, queryRequests, {"Who", "WHAT", "w hen"}, error)),
              (std::vector<ColumnSet>{{0}, {1}, {2}}));
    EXPECT_EQ(settled(findColumns({"Title", "Day", "Clock"}, checkoutRequests, {"title", "day+clock"}, error)),
              (std::vector<ColumnSet>{{0}, {1, 2}}));

    EXPECT_TRUE(findColumns({"AnonID", "Query"}, queryRequests, {}, error).empty());
    EXPECT_EQ(error, "no column for the query time in the header (AnonID, Query)");

    // The second name answers the second request, so the message speaks of the query text.
    EXPECT_TRUE(findColumns({"a", "b", "c"}, queryRequests, {"a", "x", "c"}, error).empty());
    EXPECT_EQ(error, "no column named \"x\" (for the query text) in the header (a, b, c)");

    ColumnRequest title = checkoutRequests[0];
    title.missingHint = "add --catalogue";
    EXPECT_TRUE(findColumns({"BibNum", "CheckoutDateTime"}, {title, checkoutRequests[1]}, {}, error).empty());
    EXPECT_EQ(error, "no column for the title in the header (BibNum, CheckoutDateTime); add --catalogue");

    EXPECT_TRUE(findColumns({"query_id", "session_id", "doc_id", "query", "time"}, queryRequests, {}, error).empty());
    EXPECT_EQ(error, "no column for the user id in the header (query_id, session_id, doc_id, query, time)");

    // A column named by its position, alone or as a date and a time of day.
    EXPECT_EQ(settled(findColumns({"u", "q", "d", "t"}, queryRequests, {"#1", "Q", "#3+#4"}, error)),
              (std::vector<ColumnSet>{{0}, {1}, {2, 3}}));
    // Positions count from 1, so three columns end at #3.
    EXPECT_TRUE(findColumns({"u", "q", "t"}, queryRequests, {"#1", "#2", "#4"}, error).empty());
    EXPECT_EQ(error, "no column #4 (for the query time): the header has 3 columns (u, q, t)");
    // Leading zeros, and header cells that themselves begin with '#': a cell's own name first.
    EXPECT_EQ(settled(findColumns({"u", "q", "t"}, queryRequests, {"#0000000001", "#002", "#3"}, error)),
              (std::vector<ColumnSet>{{0}, {1}, {2}}))
        << error;
    EXPECT_EQ(settled(findColumns({"#0000000001", "#q", "#3"}, queryRequests, {"#0000000001", "#q", "#3"}, error)),
              (std::vector<ColumnSet>{{0}, {1}, {2}}))
        << error;
    // Twenty digits exceed a 64-bit integer: the position must come back in the message as typed,
    // not wrapped round to a column that exists.
    EXPECT_TRUE(findColumns({"u", "q", "t"}, queryRequests, {"#1", "#2", "#99999999999999999999"}, error).empty());
    EXPECT_EQ(error, "no column #99999999999999999999 (for the query time): the header has 3 columns (u, q, t)");

    // One column never serves two roles.
    EXPECT_TRUE(findColumns({"user", "time"}, queryRequests, {}, error).empty());
}

// Two columns of one name are never told apart silently, found or named: the user names one by
// its position.
TEST(ColumnFinder, AColumnNameThatIsTwiceInTheHeaderIsRefusedWithThePositionsToChooseFrom) {
    // "Query" and "query" are one name because case does not count; indices 1 and 3 are the #2 and
    // #4 of the message.
    const std::vector<std::string> header = {"user", "Query", "time", "query"};
    const std::string refusal = "two columns are named \"query\" (#2 and #4): name the one to use for the query "
                                "text by its position, #2 or #4, with --query-columns USER,TEXT,TIME";
    // First with no names given, so the finder meets the double itself, then with "query" asked
    // for by name: both must give the same refusal.
    for (const std::vector<std::string>& named : {std::vector<std::string>{}, {"user", "query", "time"}}) {
        std::string error;
        try {
            findColumns(header, queryRequests, named, error, "--query-columns USER,TEXT,TIME");
            ADD_FAILURE() << "no choice asked for";
        } catch (const ColumnChoiceNeeded& e) {
            EXPECT_EQ(std::string(e.what()), refusal);
        }
    }
    std::string error;
    EXPECT_EQ(settled(findColumns(header, queryRequests, {"user", "#4", "time"}, error)),
              (std::vector<ColumnSet>{{0}, {3}, {2}}));
    // A name twice in a column the run does not use is no matter.
    EXPECT_EQ(settled(findColumns({"user", "query", "time", "x", "x"}, queryRequests, {}, error)),
              (std::vector<ColumnSet>{{0}, {1}, {2}}));
}

}  // namespace
