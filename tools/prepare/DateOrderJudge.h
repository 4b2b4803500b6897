// Whether dates written with the year last (05/06/2011) put the day or the month first, from
// the values themselves: a first number above 12 can only be a day, a second one above 12 only a
// day too. Until a value tells, the month is taken first for the 12-hour form US exports write,
// and the summary says so; a value that then shows the day first stops the run, since what was
// read before it is wrong. Values that show both orders are refused. --date-order settles it.
#pragma once

#include "Summary.h"
#include "TableInput.h"
#include "TimeParser.h"

#include <optional>
#include <stdexcept>
#include <string>

// The run cannot go on without --date-order (see DateOrderJudge).
class DateOrderNeeded : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DateOrderJudge {
public:
    explicit DateOrderJudge(std::optional<DateOrder> given) : given(given) {}

    // How to read the current row's date in the `column`-th requested field of `input`, whose
    // first two numbers are `numbers`. Throws DateOrderNeeded where the values contradict.
    SlashDates judge(std::pair<int, int> numbers, const TableInput& input, std::size_t column);
    // The date was read as judge() said.
    void read(std::pair<int, int> numbers, const TableInput& input, std::size_t column);
    // Says that the month was taken first without a value to show it, when it was.
    void addNote(Summary::Table& table) const;

private:
    struct Seen {
        std::string value;
        std::string place;  // file:line

        // The current row's value in the `column`-th requested field of `input`.
        static Seen at(const TableInput& input, std::size_t column);
        std::string quoted() const;  // "value" (file:line)
    };

    std::optional<DateOrder> given;
    std::optional<DateOrder> shown;  // by the first value that tells
    Seen shownBy;
    std::optional<Seen> assumedFor;  // the first value read month first without telling
};
