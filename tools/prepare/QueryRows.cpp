#include "QueryRows.h"

#include <charconv>
#include <limits>

namespace {

const std::vector<ColumnRequest> queryRequests = {
    {ColumnRole::User, "user id", "user", {}, ""},
    {ColumnRole::Text, "query text", "text", {}, ""},
    {ColumnRole::Time, "query time", "time", {"query"}, ""}};
enum { userColumn, textColumn, timeColumn };

std::string_view trimmed(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos) {
        return {};
    }
    return text.substr(begin, text.find_last_not_of(' ') + 1 - begin);
}

// Up to nine plain digits, the way logs write ids: always within 32 bits.
std::optional<int32_t> readShortDigits(std::string_view text) {
    if (text.empty() || text.size() > 9) {
        return std::nullopt;
    }
    int32_t value = 0;
    for (const char c : text) {
        const unsigned digit = static_cast<unsigned char>(c) - unsigned('0');
        if (digit > 9) {
            return std::nullopt;
        }
        value = value * 10 + int32_t(digit);
    }
    return value;
}

}  // namespace

UserId parseUserId(std::string_view text) {
    UserId id;
    if (const std::optional<int32_t> value = readShortDigits(text)) {
        id.status = UserId::Status::Read;
        id.value = *value;
        return id;
    }
    const std::string_view digits = trimmed(text);
    const char* first = digits.data();
    const char* last = digits.data() + digits.size();
    // from_chars takes a minus sign but not a plus.
    if (first != last && *first == '+' && last - first > 1 && first[1] != '-') {
        ++first;
    }
    int64_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (end != last || first == last || (error != std::errc() && error != std::errc::result_out_of_range)) {
        return id;
    }
    if (error == std::errc::result_out_of_range || value > std::numeric_limits<int32_t>::max() ||
        value < std::numeric_limits<int32_t>::min()) {
        id.status = UserId::Status::BeyondRange;
        return id;
    }
    id.status = UserId::Status::Read;
    id.value = int32_t(value);
    return id;
}

bool isPlaceholderQuery(std::string_view text) {
    if (!text.empty() && text[0] != ' ' && text[0] != '-') {
        return false;  // what nearly every query looks like, told without trimming
    }
    const std::string_view query = trimmed(text);
    return query.empty() || query == "-";
}

QueryRowFilter::QueryRowFilter(const PrepareOptions& options)
    : inputs(inputSettings(options, options.queryColumns, "--query-columns USER,TEXT,TIME")),
      keepPlaceholders(options.keepPlaceholders),
      times(options) {}

const std::vector<ColumnRequest>& QueryRowFilter::requests() {
    return queryRequests;
}

bool QueryRowFilter::read(const TableInput& input, Summary::Table& table, QueryRow& row) {
    const std::string_view userText = input.field(userColumn);
    const UserId user = parseUserId(userText);
    if (user.status == UserId::Status::NotWholeNumber) {
        table.skip("user id is not a whole number", input.fileName(), input.line(), std::string(userText));
        return false;
    }
    if (user.status == UserId::Status::BeyondRange) {
        table.skip("user id beyond the 32 bits the program reads", input.fileName(), input.line(),
                   std::string(userText));
        if (firstBeyondRange.empty()) {
            firstBeyondRange = std::string(trimmed(userText));
        }
        return false;
    }
    if (!keepPlaceholders && isPlaceholderQuery(input.field(textColumn))) {
        table.skip("placeholder query, \"-\" or empty (--keep-placeholders keeps them)", input.fileName(),
                   input.line());
        return false;
    }
    const std::optional<int64_t> time = times.keep(input, timeColumn, table);
    if (!time) {
        return false;
    }
    row.user = user.value;
    row.time = *time;
    row.text = input.field(textColumn);
    return true;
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
}
