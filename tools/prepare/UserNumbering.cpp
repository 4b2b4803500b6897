#include "UserNumbering.h"

#include "QueryRows.h"

#include <Poco/String.h>

#include <algorithm>
#include <limits>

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
    ids.clear();
    const bool read = readQueryRows(
        options, scratch.table("queries"), nullptr,
        [&](QueryRow& row) {
            ids.push_back(Poco::trim(std::string(row.userText)));
            return true;
        },
        error);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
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
