// Finds the columns a conversion needs in a header line, by common names or by the names the
// user gave. Names are compared without case, spaces or underscores.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Lower case, without spaces and underscores: "Query_Time " -> "querytime".
std::string normalizedColumnName(std::string_view name);

// What a header name must look like to serve a role.
enum class ColumnRole {
    User,    // contains "user" or "uid", or ends in "id"
    Text,    // "query", "text" or "search"
    Time,    // contains "time" or "date"
    Title,   // "title"
    ItemId,  // "id", "item", "barcode" or "bib"
};

struct ColumnRequest {
    ColumnRole role;
    std::string description;  // for messages: "query time"
};

// Column indices for `requests`, in their order, from `header`. With `named` (one name per
// request) those names are looked up instead. Times are found first, so "QueryTime" is never
// the query; an exact keyword beats a name that only contains it, no column serves two roles,
// and among equals the leftmost wins. `preferredKeywordsFrom`, when given, is another header name: an ItemId column
// sharing one of its keywords wins (checkouts keyed the way the catalogue is keyed).
// Empty result with `error` set when a column is missing.
std::vector<int> findColumns(const std::vector<std::string>& header, const std::vector<ColumnRequest>& requests,
                             const std::vector<std::string>& named, std::string& error,
                             const std::string& preferredKeywordsFrom = "");

// Splits "a,b,c" into names.
std::vector<std::string> splitColumnNames(const std::string& list);
