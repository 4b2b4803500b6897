/*
 * Writes a small log to a temporary folder, reads it through TableInput and compares the rows, the
 * skips and the columns chosen. The tests go through readAll, which opens the file, notes the
 * columns and then takes rows until none is left. A file that cannot be used shows up in one of
 * two ways: open returns false and leaves an error text, or ColumnChoiceNeeded is thrown when the
 * user has to pick a column.
 */
#include "TableInput.h"

#include "QueryRows.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {


// What one reading gave. After a failed open, rows stays empty and columns carries the error text
// instead of the columns used, so a test reads both outcomes from the same field.
struct Read {
    std::vector<std::string> rows;  // "line: user|text|time"
    Summary::Table table;
    std::string columns;
};

Read readAll(const std::string& content, const std::vector<ColumnRequest>& requests = QueryRowFilter::requests()) {
    // Declared before input and so destroyed after it: the file stays in place for as long as
    // input may read from it.
    TempFolder folder;
    TableInput input;
    TableInput::Settings settings;
    // Quoted back in the message that asks for a choice of columns, which a test below looks for.
    settings.choosingOption = "--query-columns USER,TEXT,TIME";
    Read read;
    if (!input.open(folder.write("log.txt", content), requests, settings)) {
        read.columns = input.error();
        return read;
    }
    read.columns = input.columnsUsed();
    // Rows that are passed over never reach the loop body; they are tallied with their places in
    // read.table.
    while (input.next(read.table)) {
        std::string row = std::to_string(input.line()) + ":";
        for (std::size_t r = 0; r < requests.size(); ++r) {
            row += (r == 0 ? " " : "|") + input.text(r);
        }
        read.rows.push_back(row);
    }
    return read;
}

TEST(TableInput, RowsWithoutTheirTrailingEmptyFieldsAreKeptWhenEveryUsedColumnIsThere) {
    const Read read = readAll("AnonID\tQuery\tQueryTime\tItemRank\tClickURL\n"
                              "1\tweather\t2006-03-01 07:00:00\n"
                              "1\tmaps\n"
                              "1\tmaps\t2006-03-01 08:00:00\t1\thttp://x\n"
                              "1\tnews\t2006-03-01 09:00:00\t\t\t\n");
    EXPECT_EQ(read.rows, (std::vector<std::string>{"2: 1|weather|2006-03-01 07:00:00",
                                                   "4: 1|maps|2006-03-01 08:00:00"}));
    // Both bad rows share one reason, so they make one entry with two places.
    ASSERT_EQ(read.table.skips.size(), 1u);
    EXPECT_EQ(read.table.skips[0].first, "wrong number of fields");
    EXPECT_EQ(read.table.skips[0].second.places, (std::vector<std::string>{"log.txt:3", "log.txt:5"}));
}

TEST(TableInput, ValuesSettleNamesThatTieAndEveryRowIsStillHandedOutInOrder) {
    // More rows than the sample holds, so the rows after it come from the file again.
    std::string log = "UserName,UserNumber,Query,Date,Time\n";
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < TableInput::sampleRows + 5; ++i) {
        // UserNumber holds 100 to 106 while UserName holds "ann" throughout, so only the values
        // can show which of the two is the user id.
        const std::string user = std::to_string(100 + i % 7);
        log += "ann," + user + ",q" + std::to_string(i) + ",03/01/2006,7:15 PM\n";
        // Row i stands on line i + 2, after the header. Date and Time are two columns, handed out
        // as one text with a space between them.
        expected.push_back(std::to_string(i + 2) + ": " + user + "|q" + std::to_string(i) + "|03/01/2006 7:15 PM");
    }
    const Read read = readAll(log);
    EXPECT_EQ(read.columns, "user=UserNumber text=Query time=Date+Time");
    EXPECT_EQ(read.rows, expected);

    // Other roles are settled by values too: ItemType holds acbk and BibNum holds 11 and 12, so
    // the id is taken from BibNum.
    const std::vector<ColumnRequest> catalogue = {{ColumnRole::ItemId, "item id", "id", {}, ""},
                                                  {ColumnRole::Title, "title", "title", {}, ""}};
    EXPECT_EQ(readAll("ItemType,BibNum,Title\nacbk,11,Rome\nacbk,12,Paris\n", catalogue).columns,
              "id=BibNum title=Title");
}

TEST(TableInput, ColumnsThatNeitherNamesNorValuesTellApartAreLeftToTheUser) {
    // UserA and UserB both hold a whole number, 1 and 2, so the values do not break the tie
    // between the names.
    const std::string log = "UserA,UserB,Query,Time\n1,2,x,2006-03-01 07:00:00\n";
    try {
        readAll(log);
        FAIL() << "no choice asked for";
    } catch (const ColumnChoiceNeeded& e) {
        EXPECT_NE(std::string(e.what()).find("log.txt: the columns UserA and UserB could both be the user id; name "
                                             "the one to use with --query-columns USER,TEXT,TIME"),
                  std::string::npos)
            << e.what();
    }
    // A header alone gives no values to go by.
    EXPECT_THROW(readAll("UserA,UserB,Query,Time\n"), ColumnChoiceNeeded);
}

// Ids the program cannot hold as numbers are refused with the column, a value and the way on,
// never skipped row by row until nothing is left, nor swapped for a column of numbers.
TEST(TableInput, AUserColumnOfIdsThatAreNotWholeNumbersIsRefusedNamingTheOptionThatNumbersThem) {
    // Two of the three client ids are of this kind. query_id holds 1, 2 and 3, which would read as
    // user ids, yet it must not be taken in place of client_id.
    const std::string uuid = "3f2c9a4e-8b1d-4c6f-a2e7-5d9b0c1e4f7a";
    const Read read = readAll("client_id,query_id,query,timestamp\n" + uuid + ",1,a,2006-03-01 01:00:00\n" + uuid +
                              ",2,b,2006-03-01 02:00:00\n7,3,c,2006-03-01 03:00:00\n");
    EXPECT_TRUE(read.rows.empty());
    EXPECT_NE(read.columns.find("log.txt: the user ids in column client_id are not whole numbers (\"" + uuid +
                                "\" on line 2); add --renumber-users to number the users 1, 2, ... in the order of "
                                "their ids"),
              std::string::npos)
        << read.columns;
    // A few rows of another kind among whole numbers are skipped and counted, not refused.
    EXPECT_EQ(readAll("user,query,time\nann,a,2006-03-01 01:00:00\n7,b,2006-03-01 02:00:00\n"
                      "8,c,2006-03-01 03:00:00\n")
                  .rows.size(),
              3u);
}

TEST(TableInput, AFirstLineThatIsARowOfDataIsNamedAsSuch) {
    // The first row is taken as the header, so its values 1, weather and the time appear in the
    // message as column names.
    const Read read = readAll("1\tweather\t2006-03-01 07:00:00\n2\tnews\t2006-03-01 08:00:00\n");
    EXPECT_TRUE(read.rows.empty());
    EXPECT_NE(read.columns.find("log.txt: no column for the query time in the header (1, weather, 2006-03-01 07:00:00); "
                                "the first line looks like a row of data: a file without a header line needs one "
                                "added, naming the columns"),
              std::string::npos)
        << read.columns;
}

}  // namespace
