#include "ColumnFinder.h"

#include "TextCleaner.h"

#include <Poco/String.h>
#include <Poco/StringTokenizer.h>

#include <algorithm>
#include <cctype>
#include <functional>

namespace {

// The words are compared with normalized names, so they must be in lower case without spaces or
// underscores.
struct Keywords {
    std::vector<std::string> exact;      // the name is one of these
    std::vector<std::string> contained;  // the name contains one of these
    std::vector<std::string> suffixes;   // the name ends in one of these
    // The name says it identifies something else when it contains one of these and no keyword:
    // a query_id or SessionID is never the user, whatever its values look like.
    std::vector<std::string> others;
};

const Keywords& keywordsFor(ColumnRole role) {
    static const Keywords user{{"user", "uid", "userid"},
                               {"user", "uid"},
                               {"id"},
                               {"query", "item", "doc", "session", "search", "click", "request", "result"}};
    static const Keywords text{{"query", "text", "search"}, {"query", "text", "search"}, {}, {}};
    static const Keywords time{{"time", "date", "datetime", "timestamp"}, {"time", "date"}, {}, {}};
    static const Keywords title{{"title"}, {"title"}, {}, {}};
    static const Keywords itemId{{"id", "item", "barcode", "bib"}, {"id", "item", "barcode", "bib"}, {}, {}};
    switch (role) {
    case ColumnRole::User:
        return user;
    case ColumnRole::Text:
        return text;
    case ColumnRole::Time:
        return time;
    case ColumnRole::Title:
        return title;
    case ColumnRole::ItemId:
        break;
    }
    return itemId;
}

bool contains(const std::string& name, const std::string& word) {
    return name.find(word) != std::string::npos;
}

// False for an empty list, so a role without `others` rules no name out and a request without
// preferred words lifts none.
bool anyOf(const std::vector<std::string>& words, const std::function<bool(const std::string&)>& test) {
    return std::any_of(words.begin(), words.end(), test);
}

// 0: no; 1: ends in a suffix; 2: contains a keyword; 3: is a keyword. A preferred word adds 4.
int score(const std::string& name, const ColumnRequest& request) {
    const Keywords& keywords = keywordsFor(request.role);
    int tier = 0;
    const auto named = [&](const std::string& w) { return contains(name, w); };
    // A keyword outweighs the foreign word: "queryuserid" holds "query" but also "user", so it
    // goes on to score 2 for the user.
    if (anyOf(keywords.others, named) && !anyOf(keywords.contained, named)) {
        return 0;
    }
    if (anyOf(keywords.exact, [&](const std::string& w) { return name == w; })) {
        tier = 3;
    } else if (anyOf(keywords.contained, named)) {
        tier = 2;
    } else if (anyOf(keywords.suffixes, [&](const std::string& w) { return Poco::endsWith(name, w); })) {
        tier = 1;
    }
    // 4 is more than the highest plain tier, so a name that merely contains a keyword but also a
    // preferred word (2 + 4 = 6) beats an exact name without one (3). A preferred word alone does
    // not make a column eligible.
    if (tier > 0 && anyOf(request.preferred, named)) {
        tier += 4;
    }
    return tier;
}

// "checkoutdate" -> "checkout" when the name holds `word` and not `other`; "" otherwise.
std::string stemWithout(const std::string& name, const std::string& word, const std::string& other) {
    // "checkoutdate" and "checkouttime" both give "checkout|", which marks them as a pair.
    // "datetime" holds both words and gives "", so it is never half of one.
    const std::size_t at = name.find(word);
    if (at == std::string::npos || contains(name, other)) {
        return "";
    }
    return name.substr(0, at) + name.substr(at + word.size()) + "|";  // "|": "date" alone has a stem too
}

struct Candidate {
    ColumnSet columns;
    int rank = 0;
};

// Every free column that can serve `request`, ranked; for a time also the date and time-of-day
// pairs, which rank above a single column of the same score (a pair reads the whole time).
std::vector<Candidate> candidates(const std::vector<std::string>& names, const std::vector<bool>& taken,
                                  const ColumnRequest& request) {
    std::vector<Candidate> found;
    for (std::size_t c = 0; c < names.size(); ++c) {
        const int s = taken[c] ? 0 : score(names[c], request);
        if (s > 0) {
            // Doubling the score leaves odd ranks free for pairs. "checkoutdate" and
            // "checkouttime" score 2 each and rank 4, their pair ranks 5, and an exact "timestamp"
            // still wins with 6.
            found.push_back({{int(c)}, 2 * s});
        }
    }
    if (request.role != ColumnRole::Time) {
        return found;
    }
    // The count is fixed before the loops because they append to `found`; without it, pairs would
    // be taken for single columns and paired again.
    const std::size_t singles = found.size();
    for (std::size_t d = 0; d < singles; ++d) {
        for (std::size_t t = 0; t < singles; ++t) {
            const std::string& dateName = names[std::size_t(found[d].columns[0])];
            const std::string& timeName = names[std::size_t(found[t].columns[0])];
            const std::string stem = stemWithout(dateName, "date", "time");
            if (!stem.empty() && stem == stemWithout(timeName, "time", "date")) {
                // The date column comes first in the set, the time of day second. The weaker half
                // sets the rank, so one strong name cannot carry a poor partner.
                found.push_back({{found[d].columns[0], found[t].columns[0]}, std::min(found[d].rank, found[t].rank) + 1});
            }
        }
    }
    return found;
}

// The header's names as messages give them: cleaned, so that no control character of a name
// reaches a terminal.
std::string listOf(const std::vector<std::string>& header) {
    std::string text;
    for (const std::string& name : header) {
        text += (text.empty() ? "" : ", ") + messageText(name);
    }
    return text;
}


// "#2, #4 and #5" with `last` " and ".
std::string positions(const std::vector<std::size_t>& columns, const std::string& last) {
    std::string text;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == columns.size() ? last : ", ") + "#" + std::to_string(columns[i] + 1);
    }
    return text;
}

// Throws ColumnChoiceNeeded when a column of `set` shares its name with another: which of them
// the user means, only the user can say.
void checkNamesAreUnique(const std::vector<std::string>& names, const ColumnSet& set, const ColumnRequest& request,
                         const std::string& choosingOption) {
    for (int column : set) {
        std::vector<std::size_t> same;
        for (std::size_t c = 0; c < names.size(); ++c) {
            if (names[c] == names[std::size_t(column)]) {
                same.push_back(c);
            }
        }
        if (same.size() > 1) {
            throw ColumnChoiceNeeded((same.size() == 2 ? std::string("two") : std::to_string(same.size())) +
                                     " columns are named " + quotedField(names[std::size_t(column)]) + " (" +
                                     positions(same, " and ") + "): name the one to use for the " +
                                     request.description + " by its position, " + positions(same, " or ") +
                                     ", with " + choosingOption);
        }
    }
}

// The column numbered by `digits` (leading zeros allowed), or 0 when there is none such.
std::size_t columnPosition(const std::string& digits) {
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos || digits.size() - first > 9) {
        return 0;
    }
    return std::size_t(std::stoul(digits.substr(first)));
}

// The columns the user named for one request: "date+time" names two, "#2" the second column.
// False with `error` set when one is not in the header.
bool namedSet(const std::vector<std::string>& header, const std::vector<std::string>& names, const std::string& given,
              const ColumnRequest& request, const std::string& choosingOption, ColumnSet& set, std::string& error) {
    const Poco::StringTokenizer parts(given, "+", Poco::StringTokenizer::TOK_TRIM);
    for (const std::string& part : parts) {
        // A header cell of that very name ("#0000000001") before a position.
        const auto it = std::find(names.begin(), names.end(), normalizedColumnName(part));
        if (it == names.end() && part.size() > 1 && part[0] == '#' &&
            part.find_first_not_of("0123456789", 1) == std::string::npos) {
            const std::size_t position = columnPosition(part.substr(1));
            if (position == 0 || position > names.size()) {
                error = "no column " + part + " (for the " + request.description + "): the header has " +
                        std::to_string(names.size()) + " columns (" + listOf(header) + ")";
                return false;
            }
            set.push_back(int(position - 1));
            continue;
        }
        if (it == names.end()) {
            error = "no column named " + quotedField(given) + " (for the " + request.description + ") in the header (" +
                    listOf(header) + ")";
            return false;
        }
        set.push_back(int(it - names.begin()));
        checkNamesAreUnique(names, {set.back()}, request, choosingOption);
    }
    return !set.empty();
}

}  // namespace

// "Query_Time" and "query time" both become "querytime"; other punctuation stays, so "user-id"
// keeps its hyphen. The cast is needed because std::tolower is undefined for negative values,
// which bytes beyond ASCII can be where char is signed.
std::string normalizedColumnName(std::string_view name) {
    std::string result;
    for (char c : name) {
        if (c != ' ' && c != '_' && c != '\t') {
            result.push_back(char(std::tolower(static_cast<unsigned char>(c))));
        }
    }
    return result;
}

// Gives the words in the order of the role's list: "Item_ID" yields "id" and "item". A name
// without a keyword yields none, and so no preference.
std::vector<std::string> roleKeywordsIn(ColumnRole role, std::string_view name) {
    const std::string normalized = normalizedColumnName(name);
    std::vector<std::string> words;
    for (const std::string& word : keywordsFor(role).contained) {
        if (contains(normalized, word)) {
            words.push_back(word);
        }
    }
    return words;
}

// Time names are the most telling ("QueryTime" is a time, not the query), free text the least.
std::vector<std::size_t> resolutionOrder(const std::vector<ColumnRequest>& requests) {
    // A role left out of this list would never be resolved, and its entry in the result would stay
    // empty. The order affects only who claims a column first: results are stored by the request's
    // own index.
    const ColumnRole priority[] = {ColumnRole::Time, ColumnRole::User, ColumnRole::ItemId, ColumnRole::Title,
                                   ColumnRole::Text};
    std::vector<std::size_t> order;
    for (ColumnRole role : priority) {
        for (std::size_t r = 0; r < requests.size(); ++r) {
            if (requests[r].role == role) {
                order.push_back(r);
            }
        }
    }
    return order;
}

std::vector<std::vector<ColumnSet>> findColumns(const std::vector<std::string>& header,
                                                const std::vector<ColumnRequest>& requests,
                                                const std::vector<std::string>& named, std::string& error,
                                                const std::string& choosingOption) {
    std::vector<std::string> names;
    for (const std::string& h : header) {
        names.push_back(normalizedColumnName(h));
    }
    std::vector<bool> taken(names.size(), false);
    std::vector<std::vector<ColumnSet>> found(requests.size());
    for (std::size_t r : resolutionOrder(requests)) {
        const ColumnRequest& request = requests[r];
        // `named` is either empty or holds one entry for each request, in the same order. Columns
        // given here are not marked as taken, so the user may assign one column to two requests.
        if (!named.empty()) {
            ColumnSet set;
            if (!namedSet(header, names, named[r], request, choosingOption, set, error)) {
                return {};
            }
            found[r].push_back(set);
            continue;
        }
        const std::vector<Candidate> all = candidates(names, taken, request);
        int best = 0;
        for (const Candidate& c : all) {
            best = std::max(best, c.rank);
        }
        // Any candidate ranks at least 2, so 0 means that none was found.
        if (best == 0) {
            error = "no column for the " + request.description + " in the header (" + listOf(header) + ")" +
                    (request.missingHint.empty() ? "" : "; " + request.missingHint);
            return {};
        }
        for (const Candidate& c : all) {
            if (c.rank == best) {
                // Columns with the same name score alike and would otherwise pass as an ordinary
                // tie. Only the best rank is checked, so repeated names among the other columns do
                // no harm.
                checkNamesAreUnique(names, c.columns, request, choosingOption);
                found[r].push_back(c.columns);
                for (int column : c.columns) {
                    // All tied columns are taken, including those the caller may later drop.
                    taken[std::size_t(column)] = true;
                }
            }
        }
    }
    return found;
}
