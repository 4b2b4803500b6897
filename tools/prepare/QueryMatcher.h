// The texts of --match and the patterns of --match-regex, tried on one query at a time.
//
// Texts are looked for in a query as the program will show it (cleaned as TextCleaner does).
// --match compares with every letter lower-cased on its own by Unicode's simple mapping (Poco's
// tables): A-Z, À-Þ, the Latin Extended letters and other scripts' upper cases; accents stay
// (é does not match e) and no letter becomes two (ß does not match ss). --match-regex is
// PCRE's, through Poco, on UTF-8 text, and matches anywhere in the query.
#pragma once

#include <Poco/Exception.h>
#include <Poco/RegularExpression.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QueryMatcher {
public:
    // Throws Poco::RegularExpressionException for a pattern that does not compile.
    QueryMatcher(const std::vector<std::string>& texts, const std::vector<std::string>& patterns);

    // Whether one query text (as read) holds one of the texts or matches one of the patterns.
    bool matches(std::string_view text);

    // Queries that PCRE could not test (it stopped at its match limit), counted as not matching,
    // with its message for the last one.
    int64_t unmatchableQueries() const { return unmatchable; }
    const std::string& matchError() const { return lastMatchError; }

private:
    std::vector<std::string> texts;  // folded
    std::vector<std::unique_ptr<Poco::RegularExpression>> patterns;
    int64_t unmatchable = 0;
    std::string lastMatchError;
    std::string cleaned;  // scratch buffers, kept for their capacity
    std::string folded;
};

// `utf8` with every letter lower-cased as described above (valid UTF-8 expected).
std::string foldCase(std::string_view utf8);
