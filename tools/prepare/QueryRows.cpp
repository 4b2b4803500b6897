/*
 * Turns the current row of a query file into a QueryRow, or counts why it was left out. read()
 * tests the user id, then the query text, then the time, and returns at the first failure, so a
 * row is counted under one reason and `row` changes only when it is usable. The filter remembers
 * what it met on the way, and addNotes() turns that into notes after the last row.
 * surveyQueryTimes() has to run before the reading filter is built, because the constructor takes
 * over the settled times.
 */
#include "QueryRows.h"

#include "TimeColumnSurvey.h"
#include "UserNumbering.h"

#include <Poco/String.h>

#include <limits>

namespace {

const std::vector<ColumnRequest> queryRequests = {
    {ColumnRole::User, "user id", "user", {}, ""},
    {ColumnRole::Text, "query text", "text", {}, ""},
    {ColumnRole::Time, "query time", "time", {"query"}, ""}};
// Positions in queryRequests, used as field numbers, so both lists must keep the same order.
enum { userColumn, textColumn, timeColumn };

bool isBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r") == std::string_view::npos;
}

}  // namespace

// Passes over spaces but not tabs. " - " is a placeholder because its first and last non-space
// characters are the same one; "--" is not.
bool isPlaceholderQuery(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos || (text[first] == '-' && first == text.find_last_not_of(' '));
}

QueryRowFilter::QueryRowFilter(const PrepareOptions& options)
    : inputs(inputSettings(options, options.queryColumns, "--query-columns USER,TEXT,TIME")),
      keepPlaceholders(options.keepPlaceholders),
      renumberUsers(options.renumberUsers),
      userNumbers(options.userNumbers),
      times(options, options.queryTimes) {}

const std::vector<ColumnRequest>& QueryRowFilter::requests() {
    return queryRequests;
}

bool QueryRowFilter::read(const TableInput& input, Summary::Table& table, QueryRow& row) {
    const std::string_view userText = input.field(userColumn);
    // Numbered users may be any text but none: a blank id names nobody, with or without numbering.
    UserId user = !renumberUsers ? parseUserId(userText)
                  : isBlank(userText) ? UserId{UserId::Status::NotWholeNumber, 0}
                                      : UserId{UserId::Status::Read, 0};
    // Numbering replaces the value but not the status, so a blank id is still refused below.
    if (userNumbers != nullptr) {
        // Every id of a usable row was numbered in the pass before.
        user.value = userNumbers->number(userText).value_or(0);
    }
    if (user.status == UserId::Status::NotWholeNumber) {
        // Asked once the id has failed to parse: a totals row whose id reads as a number goes on
        // as an ordinary row.
        if (input.isTotalRow()) {
            table.skip(totalRowReason, input.fileName(), input.line());
            return false;
        }
        table.skip("user id is not a whole number", input.fileName(), input.line(), std::string(userText));
        return false;
    }
    if (user.status == UserId::Status::BeyondRange) {
        table.skip("user id beyond the 32 bits the program reads", input.fileName(), input.line(),
                   std::string(userText));
        if (firstBeyondRange.empty()) {
            // Trimmed so that addNotes() finds a minus sign in the first character and names the
            // right limit.
            firstBeyondRange = Poco::trim(std::string(userText));
        }
        return false;
    }
    if (!keepPlaceholders && isPlaceholderQuery(input.field(textColumn))) {
        table.skip("placeholder query, \"-\" or empty (--keep-placeholders keeps them)", input.fileName(),
                   input.line());
        return false;
    }
    // keep() has already counted a row it refuses; a skip here would count it twice.
    const std::optional<int64_t> time = times.keep(input, timeColumn, table);
    if (!time) {
        return false;
    }
    input.checkEncoding(textColumn, table);
    row.user = user.value;
    row.userText = userText;
    row.time = *time;
    row.offsetCode = utcOffsetCode(input.field(timeColumn));
    row.text = input.field(textColumn);
    return true;
}

bool surveyQueryTimes(PrepareOptions& options, std::string& error) {
    const QueryRowFilter filter(options);
    return surveyTimeColumn(options.queryFiles, queryRequests, timeColumn, filter.settings(), options.digitTimes,
                            options.queryTimes, error);
}

void QueryRowFilter::addNotes(Summary::Table& table) const {
    if (!firstBeyondRange.empty()) {
        const bool negative = firstBeyondRange[0] == '-';
        table.notes.push_back("user id " + firstBeyondRange + " is beyond " +
                              std::to_string(negative ? std::numeric_limits<int32_t>::min()
                                                      : std::numeric_limits<int32_t>::max()) +
                              (negative ? ", the smallest" : ", the largest") + " the program reads");
    }
    times.addNote(table);
    addEncodingNote(table);
}
