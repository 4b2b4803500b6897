/*
 * Decides the day/month order of slash dates from the values met so far, and keeps one piece of
 * evidence to quote in messages. For each date, judge() comes first and says how to read it;
 * read() follows once the date was read that way, and records the first one that left the order
 * open. A later judge() checks new evidence against that record, and addNote() reports it if it
 * still stands after the last row.
 */
#include "DateOrderJudge.h"

namespace {

constexpr int monthsInAYear = 12;

std::optional<DateOrder> orderShownBy(std::pair<int, int> numbers) {
    if (numbers.first > monthsInAYear && numbers.second <= monthsInAYear) {
        return DateOrder::DayFirst;
    }
    if (numbers.second > monthsInAYear && numbers.first <= monthsInAYear) {
        return DateOrder::MonthFirst;
    }
    // Both orders remain possible (05/06), or neither fits (13/14).
    return std::nullopt;
}

}  // namespace

DateOrderJudge::Seen DateOrderJudge::Seen::at(const TableInput& input, std::size_t column) {
    return Seen{input.text(column), input.fileName() + ":" + std::to_string(input.line())};
}

std::string DateOrderJudge::Seen::quoted() const {
    return "\"" + value + "\" (" + place + ")";
}

SlashDates DateOrderJudge::judge(std::pair<int, int> numbers, const TableInput& input, std::size_t column) {
    // A given order wins before the numbers are looked at, so contradicting values never throw
    // here.
    if (given) {
        return SlashDates{*given, true};
    }
    const std::optional<DateOrder> order = orderShownBy(numbers);
    if (order && !shown) {
        const Seen seen = Seen::at(input, column);
        // Only day first contradicts the assumption: after 05/06 was read month first, 25/06
        // throws, while 06/25 confirms it.
        if (*order == DateOrder::DayFirst && assumedFor) {
            throw DateOrderNeeded(input.path() + ": the date " + seen.quoted() +
                                  " has the day first, but dates before it such as " +
                                  assumedFor->quoted() +
                                  " were read month first; run again with --date-order dmy");
        }
        shown = order;
        shownBy = seen;
        // The assumption is now confirmed, so addNote() stays silent.
        assumedFor.reset();
    } else if (order && *order != *shown) {
        const bool dayFirstNow = *order == DateOrder::DayFirst;
        const std::string now = Seen::at(input, column).quoted();
        const std::string before = shownBy.quoted();
        throw DateOrderNeeded(input.path() + ": dates are written with the day first, such as " +
                              (dayFirstNow ? now : before) + ", and with the month first, such as " +
                              (dayFirstNow ? before : now) +
                              "; name the order with --date-order dmy or --date-order mdy, and the dates that do "
                              "not fit it are skipped");
    }
    // Until a value shows the order, only the 12-hour form reads, month first.
    return shown ? SlashDates{*shown, true} : SlashDates{};
}

void DateOrderJudge::read(std::pair<int, int> numbers, const TableInput& input, std::size_t column) {
    // Keeps the first such date only; later ones leave it unchanged.
    if (!given && !shown && !assumedFor && !orderShownBy(numbers)) {
        assumedFor = Seen::at(input, column);
    }
}

void DateOrderJudge::addNote(Summary::Table& table) const {
    if (assumedFor) {
        table.notes.push_back("dates such as " + assumedFor->quoted() +
                              " could have the day or the month first and were read month first, as US exports "
                              "with AM/PM write them; if the file writes the day first, run again with "
                              "--date-order dmy");
    }
}
