#include "QueryRows.h"

#include "RowTimeFilter.h"
#include "TableInput.h"

#include <cctype>
#include <climits>

namespace {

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

bool readQueryRows(const PrepareOptions& options, Summary::Table& table, Progress* progress,
                   const std::function<bool(QueryRow&)>& visit, std::string& error) {
    const TableInput::Settings settings = inputSettings(options, options.queryColumns);
    RowTimeFilter times(options);
    QueryRow row;
    const bool read = forEachRow(
        options.queryFiles, queryRequests, settings, table, progress, 0,
        [&](const TableInput& input) {
            const std::optional<int32_t> user = parseUserId(input.field(userColumn));
            if (!user) {
                table.skip("user id is not a whole number", fileNameOf(input.path()), input.line());
                return true;
            }
            const std::optional<int64_t> time = times.keep(input, timeColumn, table);
            if (!time) {
                return true;
            }
            row.user = *user;
            row.time = *time;
            row.text = input.field(textColumn);
            return visit(row);
        },
        error);
    times.addNote(table);
    return read;
}
