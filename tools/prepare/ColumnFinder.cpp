#include "ColumnFinder.h"

#include <Poco/String.h>

#include <cctype>

namespace {

struct Keywords {
    std::vector<std::string> words;  // exact match scores higher than containing
    std::vector<std::string> suffixes;
};

Keywords keywordsFor(ColumnRole role) {
    switch (role) {
    case ColumnRole::User:
        return {{"user", "uid"}, {"id"}};
    case ColumnRole::Text:
        return {{"query", "text", "search"}, {}};
    case ColumnRole::Time:
        return {{"time", "date"}, {}};
    case ColumnRole::Title:
        return {{"title"}, {}};
    case ColumnRole::ItemId:
        return {{"id", "item", "barcode", "bib"}, {}};
    }
    return {};
}

// 0: no; 1: contains a keyword or ends in a suffix; 2: is a keyword.
int score(const std::string& name, const Keywords& keywords) {
    int best = 0;
    for (const std::string& word : keywords.words) {
        if (name == word) {
            return 2;
        }
        if (name.find(word) != std::string::npos) {
            best = 1;
        }
    }
    for (const std::string& suffix : keywords.suffixes) {
        if (Poco::endsWith(name, suffix)) {
            best = std::max(best, name == suffix ? 2 : 1);
        }
    }
    return best;
}

bool sharesKeyword(const std::string& name, const std::string& other, const Keywords& keywords) {
    for (const std::string& word : keywords.words) {
        if (name.find(word) != std::string::npos && other.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::string listOf(const std::vector<std::string>& header) {
    std::string text;
    for (const std::string& name : header) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

// Time names are the most telling ("QueryTime" is a time, not the query), free text the least.
std::vector<std::size_t> resolutionOrder(const std::vector<ColumnRequest>& requests) {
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

}  // namespace

std::string normalizedColumnName(std::string_view name) {
    std::string result;
    for (char c : name) {
        if (c != ' ' && c != '_' && c != '\t') {
            result.push_back(char(std::tolower(static_cast<unsigned char>(c))));
        }
    }
    return result;
}

std::vector<std::string> splitColumnNames(const std::string& list) {
    std::vector<std::string> names;
    std::string current;
    for (char c : list) {
        if (c == ',') {
            names.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    names.push_back(current);
    return names;
}

std::vector<int> findColumns(const std::vector<std::string>& header, const std::vector<ColumnRequest>& requests,
                             const std::vector<std::string>& named, std::string& error,
                             const std::string& preferredKeywordsFrom) {
    std::vector<std::string> names;
    for (const std::string& h : header) {
        names.push_back(normalizedColumnName(h));
    }
    const std::string preferred = normalizedColumnName(preferredKeywordsFrom);
    std::vector<bool> taken(names.size(), false);
    std::vector<int> found(requests.size(), -1);
    for (std::size_t r : resolutionOrder(requests)) {
        const Keywords keywords = keywordsFor(requests[r].role);
        int bestColumn = -1;
        int bestScore = 0;
        for (std::size_t c = 0; c < names.size(); ++c) {
            if (taken[c]) {
                continue;
            }
            int s = 0;
            if (!named.empty()) {
                s = names[c] == normalizedColumnName(named[r]) ? 1 : 0;
            } else {
                s = score(names[c], keywords);
                if (s > 0 && !preferred.empty() && sharesKeyword(names[c], preferred, keywords)) {
                    s += 2;
                }
            }
            if (s > bestScore) {
                bestScore = s;
                bestColumn = int(c);
            }
        }
        if (bestColumn < 0) {
            error = named.empty() ? "no column for the " + requests[r].description + " in the header (" +
                                        listOf(header) + ")"
                                  : "no column named \"" + named[r] + "\" (for the " + requests[r].description +
                                        ") in the header (" + listOf(header) + ")";
            return {};
        }
        taken[std::size_t(bestColumn)] = true;
        found[r] = bestColumn;
    }
    return found;
}
