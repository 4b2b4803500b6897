/*
 * Settles whether dates with slashes have the day or the month first, from a given order or from
 * the first value that shows one. judge says how a value is to be read, and read records a date
 * that was. Between them they keep the shown order with its example, and the first undecided date
 * taken as month first. Without a given order, a value that contradicts either throws
 * TimeReadingNeeded; addNote reports what was shown or assumed.
 */
#include "DateOrderJudge.h"

#include "TextCleaner.h"

namespace {

std::string orderName(DateOrder order) {
    return order == DateOrder::DayFirst ? "the day first" : "the month first";
}

}  // namespace

std::string quotedAt(const TableInput& input, std::size_t column) {
    return quotedField(input.text(column)) + " (" + input.fileName() + ":" + std::to_string(input.line()) + ")";
}

DateOrderJudge::DateOrderJudge(std::optional<DateOrder> given, const std::optional<ShownDateOrder>& settled)
    : given(given) {
    if (settled) {
        shown = settled->order;
        shownBy = settled->shownBy;
    }
}

SlashDates DateOrderJudge::judge(const SlashDateNumbers& numbers, const TableInput& input, std::size_t column) {
    // A given order wins outright: no value is checked against it, so no contradiction is raised.
    if (given) {
        return SlashDates{*given, true};
    }
    const std::optional<DateOrder> order = orderShownBy(numbers);
    if (order && !shown) {
        const std::string seen = quotedAt(input, column);
        // Undecided dates were read month first, so only a day-first value contradicts them, and
        // it comes too late to change those rows. A month-first value confirms them; clearing
        // assumedFor below makes addNote report the shown order instead.
        if (*order == DateOrder::DayFirst && !assumedFor.empty()) {
            throw TimeReadingNeeded(input.path() + ": the date " + seen + " has the day first, but dates before it such as " +
                                  assumedFor + " were read month first; run again with --date-order dmy");
        }
        shown = order;
        shownBy = seen;
        assumedFor.clear();
    } else if (order && *order != *shown) {
        const bool dayFirstNow = *order == DateOrder::DayFirst;
        const std::string now = quotedAt(input, column);
        throw TimeReadingNeeded(input.path() + ": dates are written with the day first, such as " +
                              (dayFirstNow ? now : shownBy) + ", and with the month first, such as " +
                              (dayFirstNow ? shownBy : now) +
                              "; name the order with --date-order dmy or --date-order mdy, and the dates that do "
                              "not fit it are skipped");
    }
    // Until a value shows the order, only the 12-hour form reads, month first.
    return shown ? SlashDates{*shown, true} : SlashDates{};
}

void DateOrderJudge::read(const SlashDateNumbers& numbers, const TableInput& input, std::size_t column) {
    dated = true;
    if (!given && !shown && assumedFor.empty() && !orderShownBy(numbers)) {
        assumedFor = quotedAt(input, column);
    }
}

void DateOrderJudge::addNote(Summary::Table& table) const {
    if (!assumedFor.empty()) {
        table.notes.push_back("dates such as " + assumedFor +
                              " could have the day or the month first and were read month first, as US exports "
                              "with AM/PM write them; if the file writes the day first, run again with "
                              "--date-order dmy");
    } else if (shown && dated) {
        // An order settled beforehand is not enough for this note: dated must be set too, so a
        // table where no date was read gets none.
        table.notes.push_back("dates with the year last have " + orderName(*shown) + ", as " + shownBy +
                              " shows first");
    }
}
