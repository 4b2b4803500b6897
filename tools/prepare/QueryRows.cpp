#include "QueryRows.h"

#include "TableInput.h"

#include <cctype>
#include <climits>

namespace {

constexpr int64_t secondsPerDay = 86400;

const std::vector<ColumnRequest> queryRequests = {
    {ColumnRole::User, "user id"}, {ColumnRole::Text, "query text"}, {ColumnRole::Time, "query time"}};
enum { userColumn, textColumn, timeColumn };

}  // namespace

std::optional<int32_t> parseUserId(const std::string& text) {
    std::size_t begin = text.find_first_not_of(" ");
    std::size_t end = text.find_last_not_of(" ");
    if (begin == std::string::npos) {
        return std::nullopt;
    }
    bool negative = text[begin] == '-';
    if (negative || text[begin] == '+') {
        ++begin;
    }
    if (begin > end) {
        return std::nullopt;
    }
    int64_t value = 0;
    for (std::size_t i = begin; i <= end; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
        if (value > int64_t(INT_MAX) + 1) {
            return std::nullopt;
        }
    }
    value = negative ? -value : value;
    if (value > INT_MAX) {
        return std::nullopt;
    }
    return int32_t(value);
}

bool insideDateRange(const PrepareOptions& options, int64_t time) {
    return (!options.from || time >= *options.from) && (!options.to || time < *options.to + secondsPerDay);
}

void noteOutsideRange(Summary::Table& table, int64_t count) {
    if (count > 0) {
        table.notes.push_back(std::to_string(count) + " rows outside --from/--to left out");
    }
}

bool readQueryRows(const PrepareOptions& options, Summary::Table& table, Progress* progress,
                   const std::function<bool(QueryRow&)>& visit, std::string& error) {
    TableInput::Settings settings;
    settings.delimiter = options.delimiter;
    settings.quoting = options.quoting;
    settings.namedColumns = options.queryColumns;
    QueryRow row;
    int64_t bytesBefore = 0;
    int64_t outside = 0;
    for (const std::string& path : options.queryFiles) {
        TableInput input;
        if (!input.open(path, queryRequests, settings)) {
            error = input.error();
            return false;
        }
        const std::string name = fileNameOf(path);
        while (input.next(table, progress, bytesBefore)) {
            const std::optional<int32_t> user = parseUserId(input.field(userColumn));
            if (!user) {
                table.skip("user id is not a whole number", name, input.line());
                continue;
            }
            const std::optional<int64_t> time = parseRecordTime(input.field(timeColumn));
            if (!time) {
                table.skip("time cannot be read", name, input.line());
                continue;
            }
            if (!insideDateRange(options, *time)) {
                ++outside;
                continue;
            }
            row.user = *user;
            row.time = *time;
            row.text = input.field(textColumn);
            if (!visit(row)) {
                noteOutsideRange(table, outside);
                return true;
            }
        }
        if (input.failed()) {
            error = input.error();
            return false;
        }
        bytesBefore += input.size();
    }
    noteOutsideRange(table, outside);
    return true;
}
