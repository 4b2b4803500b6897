// Whether dates written with the year last (05/06/2011) put the day or the month first, from
// the values themselves: only a value that is a date on the calendar in exactly one order shows
// it (13/05/2011 day first); 31/02/2011 shows nothing, nor does a placeholder year (0001).
//
// The order is settled from the whole column before any row is judged (TimeColumnSurvey.h), so
// that rows before the value that shows it read as those after it. What the survey did not see
// is judged here: until a value tells, the month is taken first for the 12-hour form US
// exports write, and the summary says so; a value that then shows the day first stops the run,
// since what was read before it is wrong. Values that show both orders are refused.
// --date-order settles it.
#pragma once

#include "Summary.h"
#include "TableInput.h"
#include "TimeParser.h"

#include <optional>
#include <stdexcept>
#include <string>

// The run cannot go on without --date-order (see DateOrderJudge).
class TimeReadingNeeded : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DateOrderJudge {
public:
    // `settled`: what the survey of the column found, if anything.
    DateOrderJudge(std::optional<DateOrder> given, const std::optional<ShownDateOrder>& settled);

    // How to read the current row's date in the `column`-th requested field of `input`, whose
    // numbers are `numbers`. Throws TimeReadingNeeded where the values contradict.
    SlashDates judge(const SlashDateNumbers& numbers, const TableInput& input, std::size_t column);
    // The date was read as judge() said.
    void read(const SlashDateNumbers& numbers, const TableInput& input, std::size_t column);
    // Says which order the values showed and where, or that the month was taken first without
    // a value to show it.
    void addNote(Summary::Table& table) const;

private:
    std::optional<DateOrder> given;
    std::optional<DateOrder> shown;  // by the first value that tells
    std::string shownBy;             // "value" (file:line)
    bool dated = false;              // a date with the year last was read
    std::string assumedFor;          // the first value read month first without telling
};

// The current row's value in the `column`-th requested field of `input`, as messages quote it:
// "value" (file:line).
std::string quotedAt(const TableInput& input, std::size_t column);
