#include "QueryMatcher.h"

#include "TextCleaner.h"

#include <Poco/UTF8String.h>

#include <algorithm>

namespace {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void foldInto(std::string_view utf8, std::string& out) {
    // Most queries are plain ASCII: lower-case those without Poco's per-character decoding.
    if (isAscii(utf8)) {
        out.assign(utf8);
        for (char& c : out) {
            if (c >= 'A' && c <= 'Z') {
                c = char(c - 'A' + 'a');
            }
        }
        return;
    }
    out = Poco::UTF8::toLower(std::string(utf8));
}

// `text` cleaned into `buffer`, without the space that cleaning puts before a leading '#' (it
// is there for the table's reader, not part of the query).
const std::string& cleanedQuery(std::string_view text, std::string& buffer) {
    buffer.clear();
    appendCleanText(text, buffer);
    if (!text.empty() && text[0] == '#') {
        buffer.erase(0, 1);
    }
    return buffer;
}

}  // namespace

std::string foldCase(std::string_view utf8) {
    std::string out;
    foldInto(utf8, out);
    return out;
}

QueryMatcher::QueryMatcher(const std::vector<std::string>& texts, const std::vector<std::string>& patterns) {
    for (const std::string& text : texts) {
        // Compared with the cleaned query, so cleaned the same way.
        this->texts.push_back(foldCase(cleanedQuery(text, cleaned)));
    }
    for (const std::string& pattern : patterns) {
        this->patterns.push_back(
            std::make_unique<Poco::RegularExpression>(pattern, Poco::RegularExpression::RE_UTF8));
    }
}

bool QueryMatcher::matches(std::string_view text) {
    if (!texts.empty()) {
        // Most queries are shown as written; those need no cleaning before folding.
        foldInto(isKeptAsWritten(text) ? text : std::string_view(cleanedQuery(text, cleaned)), folded);
        for (const std::string& wantedText : texts) {
            if (folded.find(wantedText) != std::string::npos) {
                return true;
            }
        }
    }
    if (patterns.empty()) {
        return false;
    }
    const std::string& query = cleanedQuery(text, cleaned);
    Poco::RegularExpression::Match match;
    for (const auto& pattern : patterns) {
        // The cleaned text is valid UTF-8, so PCRE's own check of it can be skipped.
        try {
            if (pattern->match(query, 0, match, Poco::RegularExpression::RE_NO_UTF8_CHECK) > 0) {
                return true;
            }
        } catch (const Poco::RegularExpressionException& e) {
            // PCRE gives up on a pattern that backtracks without end; the query counts as not
            // matching and the summary says how often that happened.
            ++unmatchable;
            lastMatchError = e.message();
        }
    }
    return false;
}
