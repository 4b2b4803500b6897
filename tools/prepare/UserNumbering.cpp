#include "UserNumbering.h"

#include "QueryRows.h"

#include <Poco/String.h>

#include <algorithm>
#include <limits>
#include <unordered_set>

const char* const userKeyTable = "users.csv";

namespace {

// RFC 4180: a field holding a comma, a quote or a line break is quoted, its quotes doubled.
std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    return "\"" + Poco::replace(text, "\"", "\"\"") + "\"";
}

}  // namespace

bool UserNumbering::collect(const PrepareOptions& options, std::string& error) {
    Summary scratch;
    // Each user once as the rows come: a log holds many rows per user, so keeping every row's
    // id until the end would hold the whole log's ids at once.
    std::unordered_set<std::string> distinct;
    const bool read = readQueryRows(
        options, scratch.table("queries"), nullptr,
        [&](QueryRow& row) {
            distinct.insert(Poco::trim(std::string(row.userText)));
            return true;
        },
        error);
    ids.assign(distinct.begin(), distinct.end());
    std::sort(ids.begin(), ids.end());
    if (read && ids.size() > std::size_t(std::numeric_limits<int32_t>::max())) {
        error = "more users than the program can number (" + std::to_string(ids.size()) + ")";
        return false;
    }
    return read;
}

std::optional<int32_t> UserNumbering::number(std::string_view id) const {
    const std::string key = Poco::trim(std::string(id));
    const auto it = std::lower_bound(ids.begin(), ids.end(), key);
    if (it == ids.end() || *it != key) {
        return std::nullopt;
    }
    return int32_t(it - ids.begin()) + 1;
}

void UserNumbering::write(AtomicTable& out) const {
    out.write("number,user\n");
    for (std::size_t i = 0; i < ids.size(); ++i) {
        out.write(std::to_string(i + 1) + "," + csvField(ids[i]) + "\n");
    }
}
