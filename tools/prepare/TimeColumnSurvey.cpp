/*
 * Collects evidence from one time column, row by row. look() keeps the first value that settles
 * each question and says whether more rows are needed; settled() comes after the last row and
 * returns the findings or refuses.
 */
#include "TimeColumnSurvey.h"

#include <sys/stat.h>

bool surveyedAhead(const std::string& path) {
    struct stat info {};
    // stat follows links, so a link to a regular file counts; a path it cannot look up does not.
    return path != "-" && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string digitTimesBothWays(const std::string& path, const std::string& quoted, const std::string& text) {
    // `text` must parse both ways, as both results are dereferenced unchecked: 2011030107 is
    // 2011-03-01 07:00:00 or a second in 2033.
    return path + ": times such as " + quoted + " read as " + writtenTime(*parseCompactTime(text)) +
           " (yyyymmddhh[mm[ss]]) or as " + writtenTime(*parseEpochTime(text)) +
           " (seconds since 1970), and no time in the file reads only one way; name the reading with "
           "--digit-times compact or --digit-times epoch";
}

bool TimeColumnSurvey::look(const TableInput& input, std::size_t column) {
    ++looked;
    const std::string_view lead = input.field(column);
    if (const std::optional<SlashDateNumbers> numbers = slashDateNumbers(lead)) {
        yearLast = true;
        // 13/01/2011 can only have the day first; 03/01/2011 shows nothing, so the survey goes on.
        const std::optional<DateOrder> order = orderShownBy(*numbers);
        if (order && !found.dates) {
            found.dates = ShownDateOrder{*order, quotedAt(input, column)};
        }
    }
    if (!givenDigits && (parseCompactTime(lead) || parseEpochTime(lead))) {
        const std::optional<DigitTimes> reading = readingShownBy(lead);
        if (reading && !found.digits) {
            found.digits = ShownDigitTimes{*reading, quotedAt(input, column)};
        } else if (!reading && bothWays.empty()) {
            bothWays = std::string(lead);
            bothWaysPath = input.path();
            bothWaysQuoted = quotedAt(input, column);
        }
    }
    const bool firstRows = looked < TableInput::sampleRows;
    const bool datesOpen = yearLast ? !found.dates : firstRows;
    const bool digitsOpen = !found.digits && !givenDigits && (!bothWays.empty() || firstRows);
    return datesOpen || digitsOpen;
}

SettledTimes TimeColumnSurvey::settled() const {
    // One value that reads a single way settles the ambiguous ones too.
    if (!bothWays.empty() && !found.digits) {
        throw TimeReadingNeeded(digitTimesBothWays(bothWaysPath, bothWaysQuoted, bothWays));
    }
    return found;
}
