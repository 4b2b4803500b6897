// Record times: the forms real logs use, and the day and hour the program's tables hold.
//
// Accepted (surrounding blanks ignored; hours of one or two digits):
//   2011-03-01 07:17:12   2011-03-01T07:17:12   either without seconds, either with a fraction,
//                         either with a zone: Z, +02:00, -0700, +02
//   01/05/2011 09:15:00 AM   (month/day/year, 12-hour clock; seconds optional; am/pm any case)
// A zone is read and left out: the day and hour are the wall-clock time as written, the time of
// day the user saw, which a study of daily rhythm wants.
// A date that is not on the calendar (month 0, day 0, 30 February, 0000-00-00) or a clock time
// beyond 23:59:59 (a leap second included) does not read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Seconds since 1970-01-01 00:00 of the time written in `text`, or nothing when the text is not
// one of the accepted forms or names no real date and time.
std::optional<int64_t> parseRecordTime(std::string_view text);

// The same, from a date and a time of day written in two columns: `date` in either date form
// ("2011-03-01", "03/01/2011"), `time` as above without the date ("7:17:12", "09:15 PM").
std::optional<int64_t> parseRecordTime(std::string_view date, std::string_view time);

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
