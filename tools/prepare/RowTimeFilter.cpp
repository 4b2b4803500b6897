#include "RowTimeFilter.h"

namespace {

constexpr int64_t secondsPerDay = 86400;

}  // namespace

RowTimeFilter::RowTimeFilter(const PrepareOptions& options) : from(options.from), to(options.to) {}

bool RowTimeFilter::inside(int64_t time) const {
    // --to names the last day kept, so its whole day counts.
    return (!from || time >= *from) && (!to || time < *to + secondsPerDay);
}

std::optional<int64_t> RowTimeFilter::keep(const TableInput& input, std::size_t column, Summary::Table& table) {
    const std::optional<int64_t> time = input.time(column);
    if (!time) {
        table.skip("time in column " + input.columnName(column) + " cannot be read", input.fileName(), input.line(),
                   input.text(column));
        return std::nullopt;
    }
    if (!inside(*time)) {
        ++outside;
        return std::nullopt;
    }
    return time;
}

void RowTimeFilter::addNote(Summary::Table& table) const {
    if (outside > 0) {
        table.notes.push_back(std::to_string(outside) + " rows outside --from/--to left out");
    }
}
