/*
 * Checks how times in logs are turned into seconds since 1970, and which texts are refused. The
 * wall-clock time is kept as written: a zone never shifts the result, and utcOffsetCode reports it
 * separately. Slash dates and times made of digits alone can be read in two ways, so orderShownBy
 * and readingShownBy tell which reading a single value proves. Refused texts give an empty
 * optional, and unreadTimeReason explains some of them. The last test turns seconds into the day
 * and hour of each numbering.
 */
#include "TimeParser.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace {

// 2011-03-01 00:00:00 in seconds since 1970.
constexpr int64_t march1st2011 = 1298937600;
constexpr int64_t hour = 3600;
// A day has exactly 86400 seconds here, since wall-clock times are counted without daylight saving
// or leap seconds.
constexpr int64_t day = 86400;

// The rows fix several rules at once. Fractions of a second are dropped, so .250 gives the same
// value as none. On the 12-hour clock 12 AM is hour 0 and 12 PM is hour 12, so 12:05 AM is 300
// seconds after midnight. Times before 1970 are negative, and the value -3600 is a real time, not
// a failure.
TEST(TimeParser, ReadsTheFormsLogsUse) {
    const struct {
        const char* text;
        int64_t expected;
    } cases[] = {
        {"2011-03-01 07:17:12", march1st2011 + 7 * hour + 17 * 60 + 12},
        {"2011-03-01T07:17:12", march1st2011 + 7 * hour + 17 * 60 + 12},
        {"2011-03-01 07:17", march1st2011 + 7 * hour + 17 * 60},
        {"2011-03-01T07:17:12.250", march1st2011 + 7 * hour + 17 * 60 + 12},
        {"  2011-03-01 07:17:12\r", march1st2011 + 7 * hour + 17 * 60 + 12},
        {"03/01/2011 09:15:00 AM", march1st2011 + 9 * hour + 15 * 60},
        {"03/01/2011 09:15:00 PM", march1st2011 + 21 * hour + 15 * 60},
        {"3/1/2011 12:05:00 AM", march1st2011 + 5 * 60},
        {"3/1/2011 12:05 pm", march1st2011 + 12 * hour + 5 * 60},
        {"1969-12-31 23:00:00", -hour},
        {"2011-03-01 7:17:12", march1st2011 + 7 * hour + 17 * 60 + 12},
        {"2011-03-1  07:17:12", march1st2011 + 7 * hour + 17 * 60 + 12},  // the fixed width's separators, not its form
        {"3/1/2011 6:54 PM", march1st2011 + 18 * hour + 54 * 60},
        {"2012-02-29 00:00:00", march1st2011 + 365 * day},
        // A zone is left out: the wall-clock time as written.
        {"2011-03-01T07:05:00Z", march1st2011 + 7 * hour + 5 * 60},
        {"2011-03-01T07:05:00.123Z", march1st2011 + 7 * hour + 5 * 60},
        {"2011-03-01T07:05:00+02:00", march1st2011 + 7 * hour + 5 * 60},
        {"2011-03-01T07:05:00-07:00", march1st2011 + 7 * hour + 5 * 60},
        {"2011-03-01 07:05-0700", march1st2011 + 7 * hour + 5 * 60},
        {"2011/03/01 07:17:12", march1st2011 + 7 * hour + 17 * 60 + 12},
        {"2011/03/01T07:17", march1st2011 + 7 * hour + 17 * 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<int64_t> t = parseRecordTime(c.text);
        // The optional is dereferenced on the next line, so an empty one has to end the test here.
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(*t, c.expected);
    }
}

// The fixed width's clock is read by position, without the general reader: every byte value at
// every place of it must give what the general forms give.
TEST(TimeParser, EveryByteOfAFixedWidthClockIsJudgedAlone) {
    const std::string written = "2011-03-01 07:17:12";
    // In the fixed form the date takes places 0 to 9 and a separator place 10. The clock starts at
    // 11, with its colons at 13 and 16.
    for (std::size_t at = 11; at < written.size(); ++at) {
        for (int value = 0; value < 256; ++value) {
            std::string text = written;
            text[at] = char(value);
            const bool colon = at == 13 || at == 16;
            const bool digit = value >= '0' && value <= '9';
            // Stays empty unless a branch below finds a valid reading, so refusal is what the test
            // expects by default.
            std::optional<int64_t> expected;
            if (colon ? value == ':' : digit) {
                // Reads the two digits at i and i + 1. Just one byte differs from the written text
                // and it was found to be a digit or a colon in its place, so the subtraction gives
                // real digits.
                auto number = [&](std::size_t i) { return (text[i] - '0') * 10 + (text[i + 1] - '0'); };
                const int h = number(11), m = number(14), s = number(17);
                // A digit in the right place can still push a number out of range: '2' at place 11
                // makes hour 27, and '6' at place 14 makes minute 67. Both must be refused.
                if (h <= 23 && m <= 59 && s <= 59) {
                    expected = march1st2011 + h * hour + m * 60 + s;
                }
            } else if (at == 11 && value == ' ') {
                expected = march1st2011 + 7 * hour + 17 * 60 + 12;  // a one-digit hour after two spaces
            } else if (at == 16 && (value == '+' || value == '-')) {
                expected = march1st2011 + 7 * hour + 17 * 60;  // 07:17 in the zone +12 or -12
            }
            // Compares the optionals themselves, so a text that should be refused and one that
            // should be read go through the same check.
            ASSERT_EQ(parseRecordTime(text), expected) << "byte " << value << " at " << at;
        }
    }
}

// Most of these are one step away from a form that is read: a missing clock, text before or after
// it, a tab or a small t as separator, an hour of 13 with PM, or a slash date without AM or PM.
TEST(TimeParser, RejectsWhatIsNotADateAndTime) {
    for (const char* text : {"", "-", "yesterday", "12 monkeys", "2011-03-01", "2011-13-01 07:17:12",
                             "2011-02-30 07:17:12", "2011-03-01 25:00:00", "x2011-03-01 07:17:12",
                             "2011-03-01 07:17:12 junk", "03/01/2011 09:15:00", "03/01/2011 13:15:00 PM",
                             "2011-03-01T07:17:12+2", "2011-03-01T07:17:12 Z", "20110301 071712",
                             "2011-3-1 7:5:00", "11-03-01 07:17:12", "03/01/2011T09:15:00 AM",
                             "2011-03-01t07:17:12", "2011-03-01\t07:17:12", "2011/03/01 07:17:12 junk",
                             "2011-03-01 07-17-12", "2011-03-01 07:17:1x", "+011-03-01 07:17:12"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseRecordTime(text).has_value());
    }
}

// Database exports write 0000-00-00 for "no date"; read as a date it would move every other
// row's serial day by some 730,000 days.
TEST(TimeParser, DatesOffTheCalendarAndClockTimesPastMidnightDoNotRead) {
    // Values out of range are refused, not carried over: 24:00:00 does not become the next
    // midnight, nor 23:59:60 the next minute. February 29 fails in 2011, which is no leap year,
    // and 00:15 AM fails because a 12-hour clock has no hour 0.
    for (const char* text : {"0000-00-00 00:00:00", "2011-00-10 07:00:00", "2011-03-00 07:00:00",
                             "2011-02-29 07:00:00", "2012-02-30 07:00:00", "2011-04-31 07:00:00",
                             "2011-03-01 23:59:60", "2011-03-01 24:00:00", "2011-03-01 07:60:00",
                             "00/10/2011 07:00 AM", "02/30/2011 07:00 AM", "03/01/2011 00:15 AM"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseRecordTime(text).has_value());
    }
}

TEST(TimeParser, DateAndTimeInTwoColumns) {
    EXPECT_EQ(parseRecordTime("05/01/2005", "06:15:00 PM"), parseRecordTime("05/01/2005 06:15:00 PM"));
    EXPECT_EQ(parseRecordTime("2011-03-01", "7:17"), march1st2011 + 7 * hour + 17 * 60);
    // Spaces around the date cell are ignored, and a zone in the clock cell is left out just as in
    // a single column.
    EXPECT_EQ(parseRecordTime(" 2011-03-01 ", "07:17:12Z"), march1st2011 + 7 * hour + 17 * 60 + 12);
    EXPECT_FALSE(parseRecordTime("05/01/2005", "18:15:00").has_value());  // month-first dates come with AM/PM
    // The date column must hold a date alone; a clock in both columns is refused, with neither
    // taking precedence.
    EXPECT_FALSE(parseRecordTime("2011-03-01 07:00", "07:17").has_value());
    EXPECT_FALSE(parseRecordTime("2011-02-30", "07:17").has_value());
    // An empty clock cell does not stand for midnight.
    EXPECT_FALSE(parseRecordTime("2011-03-01", "").has_value());
}

TEST(TimeParser, DatesWithTheYearLastInTheOrderGiven) {
    // The true marks the order as known, not assumed. That is what lets 17:05 be read without AM
    // or PM.
    const SlashDates dayFirst{DateOrder::DayFirst, true};
    EXPECT_EQ(parseRecordTime("01/03/2011 17:05", dayFirst), march1st2011 + 17 * hour + 5 * 60);
    EXPECT_EQ(parseRecordTime("01/03/2011", "5:05 PM", dayFirst), march1st2011 + 17 * hour + 5 * 60);
    // Day first makes this day 3 of month 13. It is refused and not swapped to the order that
    // would fit.
    EXPECT_FALSE(parseRecordTime("03/13/2011 9:00 AM", dayFirst).has_value());
    EXPECT_FALSE(parseRecordTime("03/01/2011 17:05").has_value());  // an order assumed needs AM/PM
    // Dotted, as European exports write dates: the day first, any clock.
    EXPECT_EQ(parseRecordTime("01.03.2011 17:05"), march1st2011 + 17 * hour + 5 * 60);
    EXPECT_EQ(parseRecordTime("1.3.2011", "5:05 PM"), march1st2011 + 17 * hour + 5 * 60);
    EXPECT_FALSE(parseRecordTime("31.02.2011 10:00").has_value());
    EXPECT_FALSE(parseDate("01.03.2011").has_value());  // --from and --to take YYYY-MM-DD
    // The numbers come back in the order written, with no decision on which is the day; the space
    // in front and the clock behind are passed over.
    const std::optional<SlashDateNumbers> numbers = slashDateNumbers(" 13/05/2011 10:00 AM");
    ASSERT_TRUE(numbers.has_value());
    EXPECT_EQ(std::make_tuple(numbers->first, numbers->second, numbers->year), std::make_tuple(13, 5, 2011));
    // The year has to come last and have four digits.
    for (const char* text : {"2011/03/01 07:00", "13/05/11 10:00", "1/2/201", "2011-03-01"}) {
        EXPECT_FALSE(slashDateNumbers(text).has_value()) << text;
    }
}

// Only a date on the calendar in exactly one order shows the order.
TEST(TimeParser, OnlyADateInExactlyOneOrderShowsTheOrder) {
    const struct {
        const char* text;
        // Empty both when the two orders fit, as in 05/06, and when neither does, as in 31/02.
        // 29/02 shows day first in 2012 but nothing in 2011, as the leap year decides. 31/12/0001
        // shows nothing either, although its day and month would fit one order.
        std::optional<DateOrder> shown;
    } cases[] = {
        {"13/05/2011", DateOrder::DayFirst},   {"05/13/2011", DateOrder::MonthFirst},
        {"05/06/2011", std::nullopt},          {"31/02/2011", std::nullopt},
        {"02/31/2011", std::nullopt},          {"29/02/2012", DateOrder::DayFirst},
        {"29/02/2011", std::nullopt},          {"31/12/0001", std::nullopt},
        {"13/13/2011", std::nullopt},          {"00/13/2011", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<SlashDateNumbers> numbers = slashDateNumbers(c.text);
        // Even 13/13/2011 yields numbers, because slashDateNumbers does not check the calendar;
        // orderShownBy does that.
        ASSERT_TRUE(numbers.has_value());
        EXPECT_EQ(orderShownBy(*numbers), c.shown);
    }
}

// Digits alone as yyyymmddhh[mm[ss]], and which of the two readings a value allows.
TEST(TimeParser, DigitTimesReadOneOrBothWays) {
    const struct {
        const char* text;
        const char* compact;  // null: no such reading
        // Empty both when the two readings are possible and when neither is. 2006030107 is 07:00
        // on 1 March 2006 but also a count of seconds that falls in 2033, so it proves nothing.
        // 1298937600 would need a month 89, which leaves the count since 1970.
        std::optional<DigitTimes> shown;
    } cases[] = {
        {"2006030107", "2006-03-01 07:00:00", std::nullopt},
        {"200603010717", "2006-03-01 07:17:00", std::nullopt},
        {"20060301071712", "2006-03-01 07:17:12", DigitTimes::Compact},
        {"1298937600", nullptr, DigitTimes::Epoch},
        {"2006023107", nullptr, DigitTimes::Epoch},  // 31 February
        {"2006030124", nullptr, DigitTimes::Epoch},  // hour 24
        {"18990301071712", nullptr, std::nullopt},   // before 1900: neither
        {"20060301071760", nullptr, std::nullopt},
        {"200603010", nullptr, DigitTimes::Epoch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<int64_t> compact = parseCompactTime(c.text);
        // Turning the seconds back into text makes a failure readable, and "none" stands for a
        // missing reading on both sides.
        EXPECT_EQ(compact ? writtenTime(*compact) : "none", c.compact ? c.compact : "none");
        EXPECT_EQ(readingShownBy(c.text), c.shown);
    }
}

TEST(TimeParser, TheOffsetATimeIsWrittenWithHasACodeOfItsOwn) {
    const int utc = utcOffsetCode("2006-10-29T01:30:00Z");
    // 0 is kept for times written without an offset, so UTC needs a code above it even though its
    // offset is zero.
    EXPECT_NE(utc, 0);
    EXPECT_EQ(utcOffsetCode("2006-10-29T01:30:00+00:00"), utc);
    // A fraction, a small z and a space at the end make no difference to the code.
    EXPECT_EQ(utcOffsetCode("2006-10-29 01:30:00.250z "), utc);
    EXPECT_EQ(utcOffsetCode("2006-10-29T01:30+0200"), utcOffsetCode("2006-10-29T01:30:00+02:00"));
    EXPECT_EQ(utcOffsetCode("2006-10-29T01:30:00+02"), utcOffsetCode("2006-10-29T01:30:00+02:00"));
    std::set<int> codes;
    for (const char* zone : {"-14:00", "-05:00", "+00:00", "+01:00", "+02:00", "+05:45", "+14:00"}) {
        const int code = utcOffsetCode(std::string("2006-10-29T01:30:00") + zone);
        EXPECT_GT(code, 0) << zone;
        EXPECT_LT(code, utcOffsetCodes) << zone;
        codes.insert(code);
    }
    // A set drops duplicates, so seven entries for seven zones prove that no two share a code.
    EXPECT_EQ(codes.size(), 7u);
    // Without a zone the code is 0, and so it is for +15:00, which lies beyond the 14 hours
    // accepted above.
    for (const char* none : {"2006-10-29 01:30:00", "2006-10-29T01:30:00", "10/29/2006 1:30 AM", "1162085400",
                             "2006-10-29T01:30:00+15:00"}) {
        EXPECT_EQ(utcOffsetCode(none), 0) << none;
    }
}

TEST(TimeParser, SecondsAndMillisecondsSince1970) {
    EXPECT_EQ(parseEpochTime("1298937600"), march1st2011);
    EXPECT_EQ(parseEpochTime("1298937600.75"), march1st2011);
    // Thirteen digits are milliseconds and are cut down to whole seconds, not rounded:
    // 1298937600999 gives 1298937600.
    EXPECT_EQ(parseEpochTime("1298937600999"), march1st2011);
    EXPECT_EQ(parseEpochTime("999999999"), 999999999);
    // The number of digits decides: 8 and 11 are refused, and so is a fraction on milliseconds.
    // The 23-digit number is too large for 64 bits and must be refused, not wrapped round. 40603
    // is a spreadsheet's day number, for which unreadTimeReason has a message.
    for (const char* text : {"", "40603", "40603.5", "12345678", "12345678901", "1298937600999.5", "-1298937600",
                             "99999999999999999999999",
                             "1298937600x", "2011-03-01"}) {
        EXPECT_FALSE(parseEpochTime(text).has_value()) << text;
    }
}

// Times in forms meant as times but not read say why, and what to do.
TEST(TimeParser, WhyATimeIsNotRead) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"2011-03-01", "no time of day; the program places queries by hour"},
        {"03/01/2011", "no time of day; the program places queries by hour"},
        {"03/01/11 9:15 AM", "two-digit year"},
        {"11-03-01 07:17:12", "two-digit year"},
        {"40603.5", "spreadsheet's serial number"},
        {"40603", "spreadsheet's serial number"},
        {"05/06/2011 14:00", "--date-order dmy or --date-order mdy"},
    };
    for (const auto& c : cases) {
        // Looks for the reason anywhere in the message, so the wording around it may change
        // freely.
        EXPECT_NE(unreadTimeReason(c.text, "queries", {}).find(c.reason), std::string::npos) << c.text;
    }
    // The reason is empty for text in no known form, for a date that does not exist, and for
    // 05/06/2011 9:00 PM, which can be read.
    for (const char* text : {"soon", "2011-02-30 07:00:00", "05/06/2011 9:00 PM", "123"}) {
        EXPECT_EQ(unreadTimeReason(text, "queries", {}), "") << text;
    }
    // With the order already given, advice to pass --date-order would not help; 31 June simply is
    // not a date.
    EXPECT_EQ(unreadTimeReason("31/06/2011 14:00", "queries", {DateOrder::DayFirst, true}), "");
}

TEST(TimeParser, DatesForTheRangeOptions) {
    EXPECT_EQ(parseDate("2011-03-01"), march1st2011);
    EXPECT_FALSE(parseDate("2011-03-01 07:00").has_value());
    EXPECT_FALSE(parseDate("01/03/2011").has_value());
}

TEST(TimeParser, DayAndHourInEachNumbering) {
    const int64_t t = march1st2011 + 2 * day + 23 * hour + 59 * 60;  // 2011-03-03 23:59
    const struct {
        DayNumbering numbering;
        // Matters for Serial alone, which counts days from this record's date; the other rows pass
        // 0.
        int64_t earliest;
        int day;
    } cases[] = {
        {DayNumbering::DayOfMonth, 0, 3},
        {DayNumbering::DayOfYear, 0, 31 + 28 + 3},
        {DayNumbering::Serial, march1st2011 + 20 * hour, 2},  // the earliest record's day counts as 0
        {DayNumbering::Serial, t, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.numbering));
        const DayHour dh = dayAndHour(t, c.numbering, c.earliest);
        EXPECT_EQ(dh.day, c.day);
        EXPECT_EQ(dh.hour, 23);
    }
    // Times one after another that differ only in the digits of the day.
    for (DayNumbering numbering : {DayNumbering::DayOfMonth, DayNumbering::DayOfYear}) {
        // Going from 01 to 21 changes just the tens digit of the day, and from 01 to 12 both
        // digits. A result carried over from the time before would show up as a wrong difference.
        const std::optional<int64_t> first = parseRecordTime("2011-03-01 07:00:00");
        const std::optional<int64_t> second = parseRecordTime("2011-03-21 07:00:00");
        const std::optional<int64_t> third = parseRecordTime("2011-03-12 07:00:00");
        ASSERT_TRUE(first && second && third);
        EXPECT_EQ(dayAndHour(*first, numbering, 0).day + 20, dayAndHour(*second, numbering, 0).day);
        EXPECT_EQ(dayAndHour(*first, numbering, 0).day + 11, dayAndHour(*third, numbering, 0).day);
    }
    // Before 1970 the hour still counts from midnight.
    EXPECT_EQ(dayAndHour(-hour, DayNumbering::DayOfMonth, 0).hour, 23);
    // One hour before 1970 is 23:00 on 31 December 1969. Division that rounds toward zero would
    // place it on 1 January, so the day has to be rounded down.
    EXPECT_EQ(dayAndHour(-hour, DayNumbering::DayOfMonth, 0).day, 31);
}

}  // namespace
