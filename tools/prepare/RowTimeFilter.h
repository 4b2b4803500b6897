// The time of an input row: read it, or skip the row as unreadable; keep it only inside
// --from/--to, counting what the range leaves out.
#pragma once

#include "PrepareOptions.h"
#include "Summary.h"
#include "TableInput.h"

#include <cstdint>
#include <optional>

class RowTimeFilter {
public:
    explicit RowTimeFilter(const PrepareOptions& options);

    // The time in the `column`-th requested field of the current row of `input`, when it reads
    // and lies in the range. An unreadable time is recorded in `table` as a skip.
    std::optional<int64_t> keep(const TableInput& input, std::size_t column, Summary::Table& table);

    // Adds a note on the rows outside the range, when there were any.
    void addNote(Summary::Table& table) const;

    bool inside(int64_t time) const;

private:
    std::optional<int64_t> from;
    std::optional<int64_t> to;
    int64_t outside = 0;
};
