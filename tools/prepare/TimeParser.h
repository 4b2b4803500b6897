// Record times: the forms real logs use, and the day and hour the program's tables hold.
//
// Accepted (surrounding blanks ignored):
//   2011-03-01 07:17:12   2011-03-01T07:17:12   either without seconds, either with a fraction
//   01/05/2011 09:15:00 AM   (month/day/year, 12-hour clock; seconds optional; am/pm any case)
// Times carry no zone and are taken as they are written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Seconds since 1970-01-01 00:00 of the time written in `text`, or nothing when the text is not
// one of the accepted forms or names no real date and time.
std::optional<int64_t> parseRecordTime(std::string_view text);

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
