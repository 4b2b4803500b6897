// Record times: the forms real logs use, and the day and hour the program's tables hold.
//
// Accepted (surrounding blanks ignored; hours of one or two digits):
//   2011-03-01 07:17:12   2011-03-01T07:17:12   either without seconds, either with a fraction,
//                         either with a zone: Z, +02:00, -0700, +02; 2011/03/01 alike
//   01/05/2011 09:15:00 AM   (month/day/year, or day/month/year as SlashDates say; 12-hour clock
//                            unless the order is known; seconds optional; am/pm any case)
//   01.05.2011 09:15:00      (day.month.year, as European exports write it: the day always first)
// Seconds or milliseconds since 1970 are read by parseEpochTime, yyyymmddhh[mm[ss]] by
// parseCompactTime.
// A zone is read and left out: the day and hour are the wall-clock time as written, the time of
// day the user saw, which a study of daily rhythm wants.
// A date that is not on the calendar (month 0, day 0, 30 February, 0000-00-00) or a clock time
// beyond 23:59:59 (a leap second included) does not read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

enum class DateOrder { MonthFirst, DayFirst };

// How a date written with slashes and the year last (05/06/2011) is read: which number is the
// month, and whether a 24-hour clock may follow. US exports write the month first with AM/PM;
// with a 24-hour clock the order is left to be known, not assumed.
struct SlashDates {
    DateOrder order = DateOrder::MonthFirst;
    bool anyClock = false;
};

// Seconds since 1970-01-01 00:00 of the time written in `text`, or nothing when the text is not
// one of the accepted forms or names no real date and time.
std::optional<int64_t> parseRecordTime(std::string_view text, SlashDates slashes = {});

// The same, from a date and a time of day written in two columns: `date` in either date form
// ("2011-03-01", "03/01/2011"), `time` as above without the date ("7:17:12", "09:15 PM").
std::optional<int64_t> parseRecordTime(std::string_view date, std::string_view time, SlashDates slashes = {});

// The numbers of a date written with slashes and the year last ("05/06/2011 ...").
struct SlashDateNumbers {
    int first = 0;
    int second = 0;
    int year = 0;
};

// The numbers of the date with the year last that `text` starts with, or nothing when it does
// not start with one.
std::optional<SlashDateNumbers> slashDateNumbers(std::string_view text);

// The order of day and month the date shows: only a date on the calendar in exactly one order
// shows one (13/05/2011 day first; 05/06/2011 either; 31/02/2011 neither). A year before 1900 is
// an export's "no date" and shows nothing.
std::optional<DateOrder> orderShownBy(const SlashDateNumbers& date);

// The order of day and month a column's dates showed, and the first value that showed it:
// "13/05/2011 10:00" (log.csv:7), quoted as messages quote fields.
struct ShownDateOrder {
    DateOrder order = DateOrder::MonthFirst;
    std::string shownBy;
};

// Seconds since 1970 written as a number: 9 or 10 digits (with any fraction) are seconds, 12 or
// 13 milliseconds. Nothing for any other text.
std::optional<int64_t> parseEpochTime(std::string_view text);

// A time written as digits alone, yyyymmddhh, yyyymmddhhmm or yyyymmddhhmmss (2006030107), from
// 1900 on and on the calendar; nothing for any other text.
std::optional<int64_t> parseCompactTime(std::string_view text);

// How times written as digits alone are read: seconds or milliseconds since 1970, or
// yyyymmddhh[mm[ss]]. Ten and twelve digits can be either (2006030107).
enum class DigitTimes { Epoch, Compact };

// The reading `text` shows: the one of the two it reads in, when it reads in exactly one.
std::optional<DigitTimes> readingShownBy(std::string_view text);

// The reading a column's digit times showed, and the first value that showed it, quoted.
struct ShownDigitTimes {
    DigitTimes reading = DigitTimes::Epoch;
    std::string shownBy;
};

// What the values of one kind of input's time column showed before any row was judged.
struct SettledTimes {
    std::optional<ShownDateOrder> dates;   // of dates with the year last
    std::optional<ShownDigitTimes> digits;  // of times written as digits alone
};

// The UTC offset a time is written with, as a small code: 0 for none, otherwise one per quarter
// hour from -14:00 to +14:00 (Z is +00:00). Times read as the same wall-clock time (the zone is
// left out) are two instants when their codes differ, as on the night the clocks go back.
int utcOffsetCode(std::string_view text);
constexpr int utcOffsetCodes = 128;  // codes are below this

// A time as the summary and messages write it: "2006-03-01 07:00:00".
std::string writtenTime(int64_t seconds);

// Why `text`, which parseRecordTime does not read, is no time the converter reads, for a form
// known to be meant as one (a date alone, a two-digit year, a spreadsheet's serial number);
// empty otherwise. `records` names what the rows are ("queries"); `slashes` are those it was read with.
std::string unreadTimeReason(std::string_view text, const std::string& records, SlashDates slashes);

// The forms read, for messages about times that are not.
extern const char* const timeFormsRead;

// A calendar date, YYYY-MM-DD, as the start of that day in the same seconds.
std::optional<int64_t> parseDate(std::string_view text);

enum class DayNumbering {
    DayOfMonth,  // 1-31
    DayOfYear,   // 1-366
    Serial,      // days since the earliest record, from 0
};

struct DayHour {
    int day = 0;
    int hour = 0;  // 0-23
};

// `earliest` is the time of the earliest record; only Serial uses it.
DayHour dayAndHour(int64_t seconds, DayNumbering numbering, int64_t earliest);
