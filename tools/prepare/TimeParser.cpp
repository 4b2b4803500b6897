#include "TimeParser.h"

#include <chrono>
#include <cstring>
#include <limits>

namespace {

constexpr int64_t secondsPerDay = 86400;

// Reads a text from the left. Written by hand rather than with a general date parser because
// it runs on every row of logs of millions of rows; the calendar itself is the standard
// library's.
class Cursor {
public:
    explicit Cursor(std::string_view text) : p(text.data()), end(text.data() + text.size()) {
        while (p != end && isBlank(*p)) {
            ++p;
        }
        while (end != p && isBlank(end[-1])) {
            --end;
        }
    }

    bool atEnd() const { return p == end; }

    bool accept(char c) {
        if (p != end && *p == c) {
            ++p;
            return true;
        }
        return false;
    }

    bool acceptSpaces() {
        const char* start = p;
        while (p != end && *p == ' ') {
            ++p;
        }
        return p != start;
    }

    // A run of `minDigits` to `maxDigits` digits, and no more.
    bool number(int minDigits, int maxDigits, int& value) {
        value = 0;
        int count = 0;
        while (p != end && isDigit(*p)) {
            if (++count > maxDigits) {
                return false;
            }
            value = value * 10 + (*p - '0');
            ++p;
        }
        return count >= minDigits;
    }

    bool skipDigits() {
        const char* start = p;
        while (p != end && isDigit(*p)) {
            ++p;
        }
        return p != start;
    }

    // "AM" or "PM" in any case: 0 for AM, 12 for PM, -1 for neither.
    int meridiem() {
        if (end - p < 2 || (p[1] != 'M' && p[1] != 'm')) {
            return -1;
        }
        const char c = p[0];
        const int offset = (c == 'A' || c == 'a') ? 0 : (c == 'P' || c == 'p') ? 12 : -1;
        if (offset >= 0) {
            p += 2;
        }
        return offset;
    }

private:
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    const char* p;
    const char* end;
};

struct Date {
    int year = 0;
    int month = 0;
    int day = 0;
    bool monthFirst = false;  // written 03/01/2011, which US exports pair with a 12-hour clock
};

// 2011-03-01 or 03/01/2011.
bool readDate(Cursor& in, Date& date) {
    Cursor iso = in;
    if (iso.number(4, 4, date.year) && iso.accept('-')) {
        in = iso;
        return in.number(1, 2, date.month) && in.accept('-') && in.number(1, 2, date.day);
    }
    date.monthFirst = true;
    return in.number(1, 2, date.month) && in.accept('/') && in.number(1, 2, date.day) && in.accept('/') &&
           in.number(4, 4, date.year);
}

// A zone after an ISO time: Z, +02:00, +0200 or +02. Read and left out (see TimeParser.h).
bool skipZone(Cursor& in) {
    if (in.accept('Z') || in.accept('z')) {
        return true;
    }
    if (!in.accept('+') && !in.accept('-')) {
        return true;
    }
    int offset = 0;
    Cursor compact = in;
    if (compact.number(4, 4, offset)) {
        in = compact;
        return true;
    }
    return in.number(2, 2, offset) && (!in.accept(':') || in.number(2, 2, offset));
}

// 7:17, 07:17:12, 07:17:12.250, each with a zone or with AM/PM; seconds since midnight. A 12-hour
// clock is required after a month-first date.
bool readClock(Cursor& in, bool twelveHourRequired, int& secondsOfDay) {
    int hour = 0;
    int minute = 0;
    int second = 0;
    if (!in.number(1, 2, hour) || !in.accept(':') || !in.number(2, 2, minute)) {
        return false;
    }
    if (in.accept(':')) {
        if (!in.number(2, 2, second)) {
            return false;
        }
        if (in.accept('.') && !in.skipDigits()) {
            return false;
        }
    }
    const bool spaced = in.acceptSpaces();
    const int meridiem = in.meridiem();
    if (meridiem >= 0) {
        if (hour < 1 || hour > 12) {
            return false;
        }
        hour = hour % 12 + meridiem;
    } else if (twelveHourRequired || spaced || !skipZone(in)) {
        return false;
    }
    if (hour > 23 || minute > 59 || second > 59) {
        return false;
    }
    secondsOfDay = hour * 3600 + minute * 60 + second;
    return in.atEnd();
}

// Days since 1970-01-01 of a date on the calendar.
std::optional<int64_t> daysOf(const Date& date) {
    const std::chrono::year_month_day calendarDate{std::chrono::year{date.year},
                                                   std::chrono::month{unsigned(date.month)},
                                                   std::chrono::day{unsigned(date.day)}};
    if (!calendarDate.ok()) {
        return std::nullopt;
    }
    return std::chrono::sys_days{calendarDate}.time_since_epoch().count();
}

std::optional<int64_t> combine(const Date& date, int secondsOfDay) {
    const std::optional<int64_t> days = daysOf(date);
    if (!days) {
        return std::nullopt;
    }
    return *days * secondsPerDay + secondsOfDay;
}

// Two digits at `at`, with `bad` set when either is not a digit.
int twoDigits(std::string_view text, std::size_t at, bool& bad) {
    const unsigned tens = static_cast<unsigned char>(text[at]) - unsigned('0');
    const unsigned ones = static_cast<unsigned char>(text[at + 1]) - unsigned('0');
    bad |= (tens > 9) | (ones > 9);
    return int(tens * 10 + ones);
}

// The ten bytes of a date "2006-03-01", held as numbers so that two compare without a call.
struct DateBytes {
    uint64_t head = 0;
    uint16_t tail = 0;

    explicit DateBytes(const char* text) {
        std::memcpy(&head, text, sizeof(head));
        std::memcpy(&tail, text + sizeof(head), sizeof(tail));
    }
    DateBytes() = default;
    bool operator==(const DateBytes& other) const { return head == other.head && tail == other.tail; }
};

// Days since 1970 of the date "2006-03-01" at the start of `text`.
std::optional<int64_t> fixedWidthDays(std::string_view text) {
    // A log's rows come in time order, so most share the date of the row before: its day count
    // is kept. Only a date on the calendar is kept, so a match is one.
    thread_local DateBytes lastDate;
    thread_local int64_t lastDays = 0;
    const DateBytes date(text.data());
    if (date == lastDate) {
        return lastDays;
    }
    bool bad = false;
    Date parts;
    parts.year = twoDigits(text, 0, bad) * 100 + twoDigits(text, 2, bad);
    parts.month = twoDigits(text, 5, bad);
    parts.day = twoDigits(text, 8, bad);
    const std::optional<int64_t> days = bad ? std::nullopt : daysOf(parts);
    if (days) {
        lastDate = date;
        lastDays = *days;
    }
    return days;
}

// The form published logs write on every row, 2006-03-01 07:17:12 (or with a T), read without
// the cursor; the calendar check stays the same. Nothing when `text` is not a time in that form.
std::optional<int64_t> readFixedWidth(std::string_view text) {
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || (text[10] != ' ' && text[10] != 'T') ||
        text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    bool bad = false;
    const int hour = twoDigits(text, 11, bad);
    const int minute = twoDigits(text, 14, bad);
    const int second = twoDigits(text, 17, bad);
    if (bad || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    const std::optional<int64_t> days = fixedWidthDays(text);
    if (!days) {
        return std::nullopt;
    }
    return *days * secondsPerDay + hour * 3600 + minute * 60 + second;
}

// Every form but the fixed width. Kept out of line, so that the fixed width's path stays short.
[[gnu::noinline]] std::optional<int64_t> readAnyForm(std::string_view text) {
    Cursor in(text);
    Date date;
    int secondsOfDay = 0;
    if (!readDate(in, date)) {
        return std::nullopt;
    }
    const bool separated = date.monthFirst ? in.acceptSpaces() : (in.accept('T') || in.acceptSpaces());
    if (!separated || !readClock(in, date.monthFirst, secondsOfDay)) {
        return std::nullopt;
    }
    return combine(date, secondsOfDay);
}

}  // namespace

std::optional<int64_t> parseRecordTime(std::string_view text) {
    if (const std::optional<int64_t> time = readFixedWidth(text)) {
        return time;
    }
    return readAnyForm(text);
}

std::optional<int64_t> parseRecordTime(std::string_view dateText, std::string_view timeText) {
    Cursor dateIn(dateText);
    Cursor timeIn(timeText);
    Date date;
    int secondsOfDay = 0;
    if (!readDate(dateIn, date) || !dateIn.atEnd() || !readClock(timeIn, date.monthFirst, secondsOfDay)) {
        return std::nullopt;
    }
    return combine(date, secondsOfDay);
}

std::optional<int64_t> parseDate(std::string_view text) {
    Cursor in(text);
    Date date;
    if (!readDate(in, date) || date.monthFirst || !in.atEnd()) {
        return std::nullopt;
    }
    return combine(date, 0);
}

namespace {

int64_t floorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// The calendar day of `dayIndex` (days since 1970) as the tables number it.
int calendarDay(int64_t dayIndex, DayNumbering numbering) {
    const std::chrono::sys_days day{std::chrono::days{dayIndex}};
    const std::chrono::year_month_day date{day};
    if (numbering == DayNumbering::DayOfMonth) {
        return int(unsigned(date.day()));
    }
    return int((day - std::chrono::sys_days{date.year() / std::chrono::January / 1}).count()) + 1;
}

}  // namespace

DayHour dayAndHour(int64_t seconds, DayNumbering numbering, int64_t earliest) {
    const int64_t dayIndex = floorDiv(seconds, secondsPerDay);
    DayHour result;
    result.hour = int((seconds - dayIndex * secondsPerDay) / 3600);
    if (numbering == DayNumbering::Serial) {
        result.day = int(dayIndex - floorDiv(earliest, secondsPerDay));
        return result;
    }
    // A user's queries come in time order, mostly several on one day: the calendar is asked
    // once per day.
    thread_local int64_t lastDayIndex = std::numeric_limits<int64_t>::min();
    thread_local DayNumbering lastNumbering = DayNumbering::Serial;
    thread_local int lastDay = 0;
    if (dayIndex != lastDayIndex || numbering != lastNumbering) {
        lastDay = calendarDay(dayIndex, numbering);
        lastDayIndex = dayIndex;
        lastNumbering = numbering;
    }
    result.day = lastDay;
    return result;
}
