// The time of an input row: read it, or skip the row as unreadable or as a placeholder for "no
// date"; keep it only inside --from/--to, counting what the range leaves out.
#pragma once

#include "DateOrderJudge.h"
#include "PrepareOptions.h"
#include "Summary.h"
#include "TableInput.h"

#include <cstdint>
#include <optional>
#include <string>

class RowTimeFilter {
public:
    // `settled`: what the survey of the column found (TimeColumnSurvey.h).
    RowTimeFilter(const PrepareOptions& options, const SettledTimes& settled);

    // The time in the `column`-th requested field of the current row of `input`, when it reads
    // and lies in the range. An unreadable time is recorded in `table` as a skip. Throws
    // TimeReadingNeeded where dates contradict the order of day and month (see DateOrderJudge).
    std::optional<int64_t> keep(const TableInput& input, std::size_t column, Summary::Table& table);

    // Adds notes on the rows outside the range, how dates and numbers were read, and the forms
    // read when a time was not.
    void addNote(Summary::Table& table) const;

    bool inside(int64_t time) const;

private:
    std::optional<int64_t> readOtherForm(const TableInput& input, std::size_t column);
    std::optional<int64_t> readDigits(const std::string& text, const TableInput& input, std::size_t column);
    void skipUnread(const TableInput& input, std::size_t column, Summary::Table& table);

    std::optional<int64_t> from;
    std::optional<int64_t> to;
    int64_t utcOffset = 0;  // seconds
    std::string utcOffsetText;
    int64_t outside = 0;
    DateOrderJudge dateOrder;
    SlashDates slashes;  // how the last date with the year last was read
    std::optional<DigitTimes> givenDigits;
    std::optional<ShownDigitTimes> settledDigits;
    std::string firstEpoch;  // column and value of the first time written as seconds since 1970
    std::string firstCompact;  // the same of yyyymmddhh[mm[ss]]
    bool unread = false;
};
