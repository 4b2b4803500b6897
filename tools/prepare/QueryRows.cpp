#include "QueryRows.h"

#include "RowTimeFilter.h"
#include "TableInput.h"

#include <charconv>

namespace {

const std::vector<ColumnRequest> queryRequests = {
    {ColumnRole::User, "user id"}, {ColumnRole::Text, "query text"}, {ColumnRole::Time, "query time"}};
enum { userColumn, textColumn, timeColumn };

}  // namespace

std::optional<int32_t> parseUserId(const std::string& text) {
    const std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) {
        return std::nullopt;
    }
    const char* first = text.data() + begin;
    const char* last = text.data() + text.find_last_not_of(' ') + 1;
    // from_chars takes a minus sign but not a plus.
    if (*first == '+' && last - first > 1 && first[1] != '-') {
        ++first;
    }
    int32_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last) {
        return std::nullopt;
    }
    return value;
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
