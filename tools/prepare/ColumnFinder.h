// Finds the columns a conversion needs in a header line, by common names or by the names the
// user gave. Names are compared without case, spaces or underscores.
//
// Each role ranks names: a name that is a keyword beats one that contains a keyword, which
// beats one that only ends like one ("AnonID" is a user id only for want of a better column).
// A request's preferred words ("checkout" for a checkout time) rank a name above every name
// without them. A time may be two columns, a date and a time of day whose names differ only in
// "date" and "time" (CheckoutDate, CheckoutTime). Columns that rank equal are all returned:
// their values decide, or the user does (see TableInput).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Lower case, without spaces and underscores: "Query_Time " -> "querytime".
std::string normalizedColumnName(std::string_view name);

// What a header name must look like to serve a role.
enum class ColumnRole {
    User,    // "user", "uid" or "userid"; containing "user" or "uid"; ending in "id", but not
             // naming a query, item, document, session, search, click, request or result
    Text,    // "query", "text" or "search"; containing one
    Time,    // "time", "date", "datetime" or "timestamp"; containing "time" or "date"
    Title,   // "title"; containing it
    ItemId,  // "id", "item", "barcode" or "bib"; containing one
};

struct ColumnRequest {
    ColumnRole role;
    std::string description;              // for messages: "query time"
    std::string label;                    // for the summary: "time"
    std::vector<std::string> preferred;   // normalized words that rank a name first
    std::string missingHint;              // added to the message when no column serves
};

// One column, or a date column and a time-of-day column read together.
using ColumnSet = std::vector<int>;

// For each request, in order, the column sets that serve it best by name (leftmost first): one
// set when the name decides. Times are found first, so "QueryTime" is never the query; no column
// serves two requests. With `named` (one name per request, "date+time" for two columns) those
// names are looked up instead; "#2" names the second column. Empty result with `error` set when
// a column is missing. Throws ColumnChoiceNeeded when a column found or named shares its name
// with another: the user names one by its position with `choosingOption`.
std::vector<std::vector<ColumnSet>> findColumns(const std::vector<std::string>& header,
                                                const std::vector<ColumnRequest>& requests,
                                                const std::vector<std::string>& named, std::string& error,
                                                const std::string& choosingOption = "the column option");

// The order in which requests are resolved: times first, as their names are the most telling
// ("QueryTime" is a time, not the query), then users, item ids and titles, free text last.
std::vector<std::size_t> resolutionOrder(const std::vector<ColumnRequest>& requests);

// The keywords of `role` that the header name `name` contains: what a column keyed the same
// way would share ("BibNum" -> "bib").
std::vector<std::string> roleKeywordsIn(ColumnRole role, std::string_view name);

// Raised when columns rank equal by name and their values do not tell them apart either, or
// share one name: the user has to name one.
class ColumnChoiceNeeded : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
