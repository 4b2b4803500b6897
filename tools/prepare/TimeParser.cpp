#include "TimeParser.h"

#include <chrono>
#include <cstdio>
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
    bool yearLast = false;  // 03/01/2011: the order of day and month, and the clock, as SlashDates say
    bool dotted = false;    // 01.03.2011: the day first
};

// Two numbers of one or two digits separated by a slash, and the slash after them.
bool readDayAndMonth(Cursor& in, int& first, int& second) {
    return in.number(1, 2, first) && in.accept('/') && in.number(1, 2, second) && in.accept('/');
}

// 2011-03-01, 2011/03/01 or 03/01/2011.
bool readDate(Cursor& in, Date& date, DateOrder order) {
    Cursor yearFirst = in;
    if (yearFirst.number(4, 4, date.year)) {
        const char separator = yearFirst.accept('-') ? '-' : yearFirst.accept('/') ? '/' : 0;
        if (separator != 0) {
            in = yearFirst;
            return in.number(1, 2, date.month) && in.accept(separator) && in.number(1, 2, date.day);
        }
    }
    // 01.03.2011, as German and other European exports write it: always the day first.
    Cursor dotted = in;
    if (dotted.number(1, 2, date.day) && dotted.accept('.') && dotted.number(1, 2, date.month) && dotted.accept('.') &&
        dotted.number(4, 4, date.year)) {
        in = dotted;
        date.dotted = true;
        return true;
    }
    date.yearLast = true;
    int first = 0;
    int second = 0;
    if (!readDayAndMonth(in, first, second) || !in.number(4, 4, date.year)) {
        return false;
    }
    date.month = order == DateOrder::MonthFirst ? first : second;
    date.day = order == DateOrder::MonthFirst ? second : first;
    return true;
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
// clock is required after a date with the year last unless SlashDates allow any.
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
[[gnu::noinline]] std::optional<int64_t> readAnyForm(std::string_view text, SlashDates slashes) {
    Cursor in(text);
    Date date;
    int secondsOfDay = 0;
    if (!readDate(in, date, slashes.order)) {
        return std::nullopt;
    }
    const bool separated = date.yearLast ? in.acceptSpaces() : (in.accept('T') || in.acceptSpaces());
    if (!separated || !readClock(in, date.yearLast && !slashes.anyClock, secondsOfDay)) {
        return std::nullopt;
    }
    return combine(date, secondsOfDay);
}

bool allDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

const char* const timeFormsRead =
    "times read: 2011-03-01 07:17:12 (or 2011/03/01; T, seconds, a fraction and a zone optional), "
    "03/01/2011 9:15 AM (--date-order dmy|mdy: day or month first), 01.03.2011 09:15 (day first), "
    "seconds or milliseconds since 1970";

std::optional<int64_t> parseRecordTime(std::string_view text, SlashDates slashes) {
    if (const std::optional<int64_t> time = readFixedWidth(text)) {
        return time;
    }
    return readAnyForm(text, slashes);
}

std::optional<int64_t> parseRecordTime(std::string_view dateText, std::string_view timeText, SlashDates slashes) {
    Cursor dateIn(dateText);
    Cursor timeIn(timeText);
    Date date;
    int secondsOfDay = 0;
    if (!readDate(dateIn, date, slashes.order) || !dateIn.atEnd() ||
        !readClock(timeIn, date.yearLast && !slashes.anyClock, secondsOfDay)) {
        return std::nullopt;
    }
    return combine(date, secondsOfDay);
}

std::optional<SlashDateNumbers> slashDateNumbers(std::string_view text) {
    Cursor in(text);
    SlashDateNumbers numbers;
    if (!readDayAndMonth(in, numbers.first, numbers.second) || !in.number(4, 4, numbers.year)) {
        return std::nullopt;
    }
    return numbers;
}

std::optional<DateOrder> orderShownBy(const SlashDateNumbers& date) {
    constexpr int placeholderYears = 1900;
    if (date.year < placeholderYears) {
        return std::nullopt;
    }
    const bool dayFirst = daysOf(Date{date.year, date.second, date.first, true}).has_value();
    const bool monthFirst = daysOf(Date{date.year, date.first, date.second, true}).has_value();
    if (dayFirst == monthFirst) {
        return std::nullopt;
    }
    return dayFirst ? DateOrder::DayFirst : DateOrder::MonthFirst;
}

std::optional<int64_t> parseEpochTime(std::string_view text) {
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const bool seconds = whole.size() == 9 || whole.size() == 10;
    const bool milliseconds = (whole.size() == 12 || whole.size() == 13) && point == std::string_view::npos;
    if (!(seconds || milliseconds) || !allDigits(whole) ||
        (point != std::string_view::npos && !allDigits(text.substr(point + 1)))) {
        return std::nullopt;
    }
    int64_t value = 0;
    for (char c : whole) {
        value = value * 10 + (c - '0');
    }
    return seconds ? value : value / 1000;
}

int utcOffsetCode(std::string_view text) {
    // The fixed form logs write on every row has no zone; neither has a date with the year last.
    constexpr std::size_t dateBytes = 10;
    if (text.size() <= dateBytes + 1 || text.size() == 19) {
        return 0;
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    constexpr int quartersPast14Hours = 14 * 4;
    if (!text.empty() && (text.back() == 'Z' || text.back() == 'z')) {
        return 1 + quartersPast14Hours;
    }
    const std::size_t sign = text.find_last_of("+-");
    if (sign == std::string_view::npos || sign <= dateBytes) {
        return 0;
    }
    Cursor in(text.substr(sign));
    const bool negative = in.accept('-');
    if (!negative) {
        in.accept('+');
    }
    int hours = 0;
    int minutes = 0;
    Cursor compact = in;
    if (compact.number(4, 4, hours) && compact.atEnd()) {
        minutes = hours % 100;
        hours /= 100;
    } else if (!in.number(2, 2, hours) || (in.accept(':') && !in.number(2, 2, minutes)) || !in.atEnd()) {
        return 0;
    }
    const int quarters = (negative ? -1 : 1) * (hours * 4 + minutes / 15);
    if (quarters < -quartersPast14Hours || quarters > quartersPast14Hours) {
        return 0;
    }
    return 1 + quartersPast14Hours + quarters;
}

std::optional<int64_t> parseCompactTime(std::string_view text) {
    if ((text.size() != 10 && text.size() != 12 && text.size() != 14) || !allDigits(text)) {
        return std::nullopt;
    }
    bool bad = false;
    Date date;
    date.year = twoDigits(text, 0, bad) * 100 + twoDigits(text, 2, bad);
    date.month = twoDigits(text, 4, bad);
    date.day = twoDigits(text, 6, bad);
    const int hour = twoDigits(text, 8, bad);
    const int minute = text.size() >= 12 ? twoDigits(text, 10, bad) : 0;
    const int second = text.size() == 14 ? twoDigits(text, 12, bad) : 0;
    constexpr int placeholderYears = 1900;
    if (bad || date.year < placeholderYears || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    return combine(date, hour * 3600 + minute * 60 + second);
}

std::optional<DigitTimes> readingShownBy(std::string_view text) {
    const bool epoch = parseEpochTime(text).has_value();
    const bool compact = parseCompactTime(text).has_value();
    if (epoch == compact) {
        return std::nullopt;
    }
    return epoch ? DigitTimes::Epoch : DigitTimes::Compact;
}

std::string writtenTime(int64_t seconds) {
    const std::chrono::sys_days day = std::chrono::floor<std::chrono::days>(std::chrono::sys_seconds{std::chrono::seconds{seconds}});
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss clock{std::chrono::sys_seconds{std::chrono::seconds{seconds}} - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", int(date.year()), unsigned(date.month()),
                  unsigned(date.day()), int(clock.hours().count()), int(clock.minutes().count()),
                  int(clock.seconds().count()));
    return text;
}

std::string unreadTimeReason(std::string_view text, const std::string& records, SlashDates slashes) {
    Cursor in(text);
    Date date;
    if (readDate(in, date, DateOrder::MonthFirst)) {
        if (in.atEnd()) {
            return "no time of day; the program places " + records + " by hour";
        }
        int secondsOfDay = 0;
        const bool twelveHour = text.find_first_of("Mm") != std::string_view::npos;
        if (date.yearLast && !slashes.anyClock && !twelveHour && in.acceptSpaces() &&
            readClock(in, false, secondsOfDay)) {
            return "a date with the year last and a 24-hour clock could have the day or the month first; name "
                   "the order with --date-order dmy or --date-order mdy";
        }
        return "";
    }
    Cursor twoDigits(text);
    int first = 0;
    int second = 0;
    int year = 0;
    if ((readDayAndMonth(twoDigits, first, second) && twoDigits.number(2, 2, year)) ||
        (Cursor(text).number(2, 2, year) && text.size() > 2 && text.find('-') == 2)) {
        return "a two-digit year; export the dates with the year in full";
    }
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    if (whole.size() == 5 && allDigits(whole) && (point == std::string_view::npos || allDigits(text.substr(point + 1)))) {
        return "a spreadsheet's serial number of days; format the column as a date and time before exporting";
    }
    return "";
}

std::optional<int64_t> parseDate(std::string_view text) {
    Cursor in(text);
    Date date;
    if (!readDate(in, date, DateOrder::MonthFirst) || date.yearLast || date.dotted || !in.atEnd()) {
        return std::nullopt;
    }
    return combine(date, 0);
}

namespace {

// The calendar day of `day` as the tables number it.
int calendarDay(std::chrono::sys_days day, DayNumbering numbering) {
    const std::chrono::year_month_day date{day};
    if (numbering == DayNumbering::DayOfMonth) {
        return int(unsigned(date.day()));
    }
    return int((day - std::chrono::sys_days{date.year() / std::chrono::January / 1}).count()) + 1;
}

std::chrono::sys_days dayOf(int64_t seconds) {
    return std::chrono::floor<std::chrono::days>(std::chrono::sys_seconds{std::chrono::seconds{seconds}});
}

}  // namespace

DayHour dayAndHour(int64_t seconds, DayNumbering numbering, int64_t earliest) {
    const std::chrono::sys_days day = dayOf(seconds);
    const std::chrono::hh_mm_ss clock{std::chrono::sys_seconds{std::chrono::seconds{seconds}} - day};
    DayHour result;
    result.hour = int(clock.hours().count());
    if (numbering == DayNumbering::Serial) {
        result.day = int((day - dayOf(earliest)).count());
        return result;
    }
    // A user's queries come in time order, mostly several on one day: the calendar is asked
    // once per day.
    thread_local std::chrono::sys_days lastDay{std::chrono::days{std::numeric_limits<int32_t>::min()}};
    thread_local DayNumbering lastNumbering = DayNumbering::Serial;
    thread_local int lastCalendarDay = 0;
    if (day != lastDay || numbering != lastNumbering) {
        lastCalendarDay = calendarDay(day, numbering);
        lastDay = day;
        lastNumbering = numbering;
    }
    result.day = lastCalendarDay;
    return result;
}
