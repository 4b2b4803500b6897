/*
 * Reads a row's time and decides whether the row stays. keep() sends a field with a dash in fifth
 * place straight to the input's own time reading, and other fields through readOtherForm(), which
 * tries slash dates, then bare digits, then that same reading. A time that cannot be read or lies
 * before 1900 becomes a skip in the summary, while one outside the range raises a counter. The
 * counter and the first examples seen build up over the rows, so addNote() belongs after the last
 * one.
 */
#include "RowTimeFilter.h"

#include "TextCleaner.h"
#include "TimeColumnSurvey.h"
#include "TimeParser.h"

namespace {

constexpr int64_t secondsPerDay = 86400;
// 1900-01-01 00:00: earlier dates in a log are exports' placeholders for "no date" (0001-01-01).
constexpr int64_t placeholderBefore = -2208988800;

// The fixed form logs write on every row starts "2006-".
bool yearFirstWithDash(std::string_view text) {
    // This picks a path and validates nothing: "abcd-" passes too and is left to the input's time
    // reading. The size test keeps the index in bounds.
    return text.size() > 4 && text[4] == '-';
}

}  // namespace

RowTimeFilter::RowTimeFilter(const PrepareOptions& options, const SettledTimes& settled)
    : from(options.from),
      to(options.to),
      utcOffset(options.utcOffsetSeconds),
      utcOffsetText(options.utcOffsetText),
      dateOrder(options.dateOrder, settled.dates),
      givenDigits(options.digitTimes),
      settledDigits(settled.digits) {}

// A bound that was not given does not limit. With `to` at 86400, the last second kept is 172799.
bool RowTimeFilter::inside(int64_t time) const {
    // --to names the last day kept, so its whole day counts.
    return (!from || time >= *from) && (!to || time < *to + secondsPerDay);
}

// Every form but the one logs write on every row; out of line, so that its path stays short.
[[gnu::noinline]] std::optional<int64_t> RowTimeFilter::readOtherForm(const TableInput& input, std::size_t column) {
    const std::string_view lead = input.field(column);
    if (const std::optional<SlashDateNumbers> numbers = slashDateNumbers(lead)) {
        // The order of day and month must be judged before parsing, which depends on it. The
        // result stays in a member because skipUnread() needs it to explain a failure.
        slashes = dateOrder.judge(*numbers, input, column);
        const std::optional<int64_t> time = parseRecordTime(input.text(column), slashes);
        if (time) {
            // Reported to the judge after a successful parse, so unreadable dates do not count as
            // read.
            dateOrder.read(*numbers, input, column);
        }
        return time;
    }
    const std::string text = input.text(column);
    // An empty result does not yet mean unreadable: the text may not be digits alone, or not fit
    // the chosen reading, and the general reading below still gets its turn.
    if (const std::optional<int64_t> digits = readDigits(text, input, column)) {
        return digits;
    }
    return input.time(column);
}

// Digits alone in the reading given or shown; a value that reads both ways where nothing says
// which is refused.
std::optional<int64_t> RowTimeFilter::readDigits(const std::string& text, const TableInput& input, std::size_t column) {
    const std::optional<int64_t> epoch = parseEpochTime(text);
    const std::optional<int64_t> compact = parseCompactTime(text);
    if (!epoch && !compact) {
        return std::nullopt;
    }
    // The user's option wins over the survey, and the survey over what this single value shows.
    const std::optional<DigitTimes> reading = givenDigits  ? givenDigits
                                              : settledDigits ? std::optional<DigitTimes>(settledDigits->reading)
                                                              : readingShownBy(text);
    if (!reading) {
        // Thrown through keep() instead of counted as a skip, so the caller has to deal with it.
        throw TimeReadingNeeded(digitTimesBothWays(input.path(), quotedAt(input, column), text));
    }
    std::string& first = *reading == DigitTimes::Epoch ? firstEpoch : firstCompact;
    if (first.empty()) {
        first = input.columnName(column) + " (" + quotedField(text) + ")";
    }
    if (*reading == DigitTimes::Compact) {
        return compact;
    }
    // The offset moves epoch values alone, as compact ones are returned as written. With an offset
    // of 7200, 1000000000 becomes 1000007200.
    return epoch ? std::optional<int64_t>(*epoch + utcOffset) : std::nullopt;
}


[[gnu::noinline]] void RowTimeFilter::skipUnread(const TableInput& input, std::size_t column, Summary::Table& table) {
    if (input.isTotalRow()) {
        table.skip(totalRowReason, input.fileName(), input.line());
        return;
    }
    const std::string text = input.text(column);
    const std::string why = unreadTimeReason(text, table.name, slashes);
    // Column and cause are part of the reason, so the summary counts different causes separately.
    table.skip("time in column " + input.columnName(column) + " cannot be read" + (why.empty() ? "" : ": " + why),
               input.fileName(), input.line(), text);
    // Not reached for a totals row, which therefore does not bring up the note on readable forms.
    unread = true;
}

std::optional<int64_t> RowTimeFilter::keep(const TableInput& input, std::size_t column, Summary::Table& table) {
    const std::optional<int64_t> time =
        yearFirstWithDash(input.field(column)) ? input.time(column) : readOtherForm(input, column);
    if (!time) {
        skipUnread(input, column, table);
        return std::nullopt;
    }
    // Tested before the range; otherwise a placeholder date would be counted as outside --from.
    if (*time < placeholderBefore) {
        table.skip("date before 1900, a placeholder for no date", input.fileName(), input.line(), input.text(column));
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
    dateOrder.addNote(table);
    if (!firstEpoch.empty()) {
        table.notes.push_back("times in " + firstEpoch + " are seconds since 1970, read as UTC" +
                              (utcOffsetText.empty() ? "; --utc-offset +HH:MM places them on a local clock"
                                                     : " and placed on the clock " + utcOffsetText));
    } else if (!utcOffsetText.empty()) {
        table.notes.push_back("no time here is written as seconds since 1970: --utc-offset changed none");
    }
    if (!firstCompact.empty()) {
        table.notes.push_back("times in " + firstCompact + " are yyyymmddhh[mm[ss]]" +
                              (givenDigits ? std::string(" (--digit-times compact)")
                                           : settledDigits ? ", as " + settledDigits->shownBy + " shows" : ""));
    }
    if (unread) {
        table.notes.push_back(timeFormsRead);
    }
}
