#include "TimeParser.h"

#include <Poco/DateTime.h>
#include <Poco/DateTimeParser.h>
#include <Poco/String.h>
#include <Poco/Timestamp.h>

#include <cctype>
#include <cstdlib>
#include <limits>

namespace {

constexpr int64_t secondsPerDay = 86400;

// Poco's parser skips whatever stands before a number and ignores what follows the format, so
// "-" or "12 monkeys" would parse as a date. The text's shape picks the format first: each run
// of digits becomes '9' and the run lengths must fit; Poco then reads the values and checks
// their ranges.
struct TimeForm {
    const char* shape;
    const char* pocoFormat;
    const char* runLengths;  // allowed length of each digit run: '1' = one or two, '2', '4'
    bool twelveHour = false;  // Poco takes 13 PM for 1 AM the next day; such hours are refused
};

const TimeForm timeForms[] = {
    {"9-9-9 9:9:9", "%Y-%m-%d %H:%M:%S", "422222"},
    {"9-9-9T9:9:9", "%Y-%m-%dT%H:%M:%S", "422222"},
    {"9-9-9 9:9", "%Y-%m-%d %H:%M", "42222"},
    {"9-9-9T9:9", "%Y-%m-%dT%H:%M", "42222"},
    {"9/9/9 9:9:9 AM", "%m/%d/%Y %h:%M:%S %A", "114122", true},
    {"9/9/9 9:9:9 PM", "%m/%d/%Y %h:%M:%S %A", "114122", true},
    {"9/9/9 9:9 AM", "%m/%d/%Y %h:%M %A", "11412", true},
    {"9/9/9 9:9 PM", "%m/%d/%Y %h:%M %A", "11412", true},
};

const TimeForm dateForm = {"9-9-9", "%Y-%m-%d", "422"};

struct Shape {
    std::string text;
    std::string runs;
};

// The shape of `text`; dropFraction then removes a trailing ".digits" fraction (the fraction
// only ever follows the seconds, and the tables hold whole hours).
Shape shapeOf(std::string_view text) {
    Shape shape;
    std::size_t i = 0;
    while (i < text.size()) {
        if (std::isdigit(static_cast<unsigned char>(text[i]))) {
            std::size_t start = i;
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
                ++i;
            }
            shape.text.push_back('9');
            shape.runs.push_back(char('0' + std::min<std::size_t>(i - start, 9)));
        } else {
            shape.text.push_back(text[i]);
            ++i;
        }
    }
    return shape;
}

bool runsFit(const std::string& runs, const char* allowed) {
    if (runs.size() != std::char_traits<char>::length(allowed)) {
        return false;
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const bool fits = allowed[i] == '1' ? (runs[i] == '1' || runs[i] == '2') : runs[i] == allowed[i];
        if (!fits) {
            return false;
        }
    }
    return true;
}

// The hour of a 12-hour time: the digits after the space that follows the date.
bool twelveHourClock(const std::string& text) {
    const int hour = std::atoi(text.c_str() + text.find(' ') + 1);
    return hour >= 1 && hour <= 12;
}

std::optional<int64_t> parseWith(const TimeForm& form, const std::string& text) {
    if (form.twelveHour && !twelveHourClock(text)) {
        return std::nullopt;
    }
    // Reused: a default-constructed DateTime reads the clock and works out today's date, which
    // cost more than the parse itself.
    static Poco::DateTime dateTime(1970, 1, 1);
    int zone = 0;
    if (!Poco::DateTimeParser::tryParse(form.pocoFormat, text, dateTime, zone)) {
        return std::nullopt;
    }
    return dateTime.timestamp().epochMicroseconds() / Poco::Timestamp::resolution();
}

// Trimmed and upper-cased: Poco reads only upper-case AM and PM.
std::string normalized(std::string_view text) {
    return Poco::toUpper(Poco::trim(std::string(text)));
}

// Drops a ".123" fraction that follows the seconds of an ISO time.
void dropFraction(Shape& shape, std::string& text) {
    const std::string fraction = ".9";
    if (shape.text.size() > fraction.size() &&
        shape.text.compare(shape.text.size() - fraction.size(), fraction.size(), fraction) == 0) {
        shape.text.resize(shape.text.size() - fraction.size());
        shape.runs.pop_back();
        text.resize(text.rfind('.'));
    }
}

}  // namespace

std::optional<int64_t> parseRecordTime(std::string_view raw) {
    std::string text = normalized(raw);
    Shape shape = shapeOf(text);
    dropFraction(shape, text);
    for (const TimeForm& form : timeForms) {
        if (shape.text == form.shape && runsFit(shape.runs, form.runLengths)) {
            return parseWith(form, text);
        }
    }
    return std::nullopt;
}

std::optional<int64_t> parseDate(std::string_view raw) {
    const std::string text = normalized(raw);
    const Shape shape = shapeOf(text);
    if (shape.text != dateForm.shape || !runsFit(shape.runs, dateForm.runLengths)) {
        return std::nullopt;
    }
    return parseWith(dateForm, text);
}

namespace {

int64_t floorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

DayHour dayAndHour(int64_t seconds, DayNumbering numbering, int64_t earliest) {
    const int64_t dayIndex = floorDiv(seconds, secondsPerDay);
    DayHour result;
    result.hour = int((seconds - dayIndex * secondsPerDay) / 3600);
    switch (numbering) {
    case DayNumbering::DayOfMonth:
    case DayNumbering::DayOfYear: {
        // A user's queries mostly share a day; working out the calendar date once per run of
        // equal days keeps Poco's date arithmetic off the per-row cost.
        static int64_t cachedDayIndex = std::numeric_limits<int64_t>::min();
        static Poco::DateTime cachedDate(1970, 1, 1);
        if (dayIndex != cachedDayIndex) {
            cachedDate = Poco::DateTime(Poco::Timestamp::fromEpochTime(std::time_t(dayIndex * secondsPerDay)));
            cachedDayIndex = dayIndex;
        }
        result.day = numbering == DayNumbering::DayOfMonth ? cachedDate.day() : cachedDate.dayOfYear();
        break;
    }
    case DayNumbering::Serial:
        result.day = int(dayIndex - floorDiv(earliest, secondsPerDay));
        break;
    }
    return result;
}
