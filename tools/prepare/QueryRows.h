// The rows of the query logs, checked and filtered: a whole-number user id the program can hold,
// a readable time inside the --from/--to range, and (unless --keep-placeholders) a query text
// that is not a placeholder. Everything else is counted in the summary.
#pragma once

#include "PrepareOptions.h"
#include "Progress.h"
#include "RowTimeFilter.h"
#include "Summary.h"
#include "TableInput.h"
#include "UserId.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct QueryRow {
    int32_t user = 0;
    int64_t time = 0;  // seconds since 1970 (see TimeParser)
    int offsetCode = 0;  // of the UTC offset written with the time (utcOffsetCode)
    std::string_view text;  // as read, valid only during the visit; cleaned when written
    std::string_view userText;  // the user id as read, valid only during the visit
};

// Checks the query files' rows one at a time, counting in the summary what it skips.
class QueryRowFilter {
public:
    explicit QueryRowFilter(const PrepareOptions& options);

    // The columns a query file must have, and how to find them.
    static const std::vector<ColumnRequest>& requests();
    const TableInput::Settings& settings() const { return inputs; }

    // True with `row` filled when the current row of `input` is usable; otherwise the row is
    // counted in `table` as skipped or left out.
    bool read(const TableInput& input, Summary::Table& table, QueryRow& row);
    // The notes on what was left out, once every row is read.
    void addNotes(Summary::Table& table) const;

private:
    TableInput::Settings inputs;
    bool keepPlaceholders;
    bool renumberUsers;
    const UserNumbering* userNumbers;
    RowTimeFilter times;
    std::string firstBeyondRange;
};

// Calls `visit(QueryRow&)` for every usable row of every query file, in file order, until it
// returns false. False with `error` set when a file cannot be read.
template <typename Visit>
bool readQueryRows(const PrepareOptions& options, Summary::Table& table, Progress* progress, Visit&& visit,
                   std::string& error) {
    QueryRowFilter filter(options);
    QueryRow row;
    const bool read = forEachRow(
        options.queryFiles, QueryRowFilter::requests(), filter.settings(), table, progress, 0,
        [&](const TableInput& input) { return !filter.read(input, table, row) || visit(row); }, error);
    filter.addNotes(table);
    return read;
}

// Settles options.queryTimes from the query logs' time column (see TimeColumnSurvey.h). False
// with `error` set when a file cannot be read.
bool surveyQueryTimes(PrepareOptions& options, std::string& error);

// What published logs write where a query was withheld or empty: "-", or nothing.
bool isPlaceholderQuery(std::string_view text);
