#include "ColumnFinder.h"

#include <gtest/gtest.h>

namespace {

const std::vector<ColumnRequest> queryRequests = {
    {ColumnRole::User, "user id"}, {ColumnRole::Text, "query text"}, {ColumnRole::Time, "query time"}};

TEST(ColumnFinder, FindsColumnsByCommonNames) {
    const struct {
        const char* name;
        std::vector<std::string> header;
        std::vector<ColumnRequest> requests;
        std::vector<int> expected;
    } cases[] = {
        // "Query" is the text although "QueryTime" contains it too.
        {"published query log", {"AnonID", "Query", "QueryTime", "ItemRank", "ClickURL"}, queryRequests, {0, 1, 2}},
        {"other order, case and underscores", {"query_time", "SEARCH TEXT", "user_id"}, queryRequests, {2, 1, 0}},
        {"uid", {"uid", "text", "date"}, queryRequests, {0, 1, 2}},
        {"checkouts with titles", {"Checkouts", "Title", "CheckoutDateTime"},
         {{ColumnRole::Title, "title"}, {ColumnRole::Time, "checkout time"}}, {1, 2}},
        {"catalogue", {"BibNum", "Title", "Author", "ISBN"},
         {{ColumnRole::ItemId, "item id"}, {ColumnRole::Title, "title"}}, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(findColumns(c.header, c.requests, {}, error), c.expected) << error;
    }
}

TEST(ColumnFinder, CheckoutsAreKeyedTheWayTheCatalogueIs) {
    const std::vector<std::string> header = {"ItemBarcode", "ItemType", "BibNumber", "CheckoutDateTime"};
    const std::vector<ColumnRequest> requests = {{ColumnRole::ItemId, "item id"}, {ColumnRole::Time, "time"}};
    std::string error;
    EXPECT_EQ(findColumns(header, requests, {}, error, "BibNum"), (std::vector<int>{2, 3}));
    EXPECT_EQ(findColumns(header, requests, {}, error, "Item_Barcode"), (std::vector<int>{0, 3}));
    EXPECT_EQ(findColumns(header, requests, {}, error), (std::vector<int>{0, 3}));
}

TEST(ColumnFinder, NamedColumnsAndMissingOnes) {
    std::string error;
    EXPECT_EQ(findColumns({"who", "what", "when"}, queryRequests, {"Who", "WHAT", "w hen"}, error),
              (std::vector<int>{0, 1, 2}));

    EXPECT_TRUE(findColumns({"AnonID", "Query"}, queryRequests, {}, error).empty());
    EXPECT_EQ(error, "no column for the query time in the header (AnonID, Query)");

    EXPECT_TRUE(findColumns({"a", "b", "c"}, queryRequests, {"a", "x", "c"}, error).empty());
    EXPECT_EQ(error, "no column named \"x\" (for the query text) in the header (a, b, c)");

    // One column never serves two roles.
    EXPECT_TRUE(findColumns({"user", "time"}, queryRequests, {}, error).empty());
}

}  // namespace
