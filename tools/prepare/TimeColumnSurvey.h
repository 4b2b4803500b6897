// What a time column's values show, settled from the whole column before any row is judged:
// the order of day and month of dates with the year last (see orderShownBy), and whether runs
// of digits are seconds since 1970 or yyyymmddhh[mm[ss]] (see readingShownBy). The pass ends
// once every form the column writes is settled, or after the first rows for a form none of
// them writes, so that a column of other forms costs only those rows. Files only: a pipe is
// judged as it comes (RowTimeFilter, DateOrderJudge).
#pragma once

#include "DateOrderJudge.h"
#include "TableInput.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

class TimeColumnSurvey {
public:
    // `givenDigits`: --digit-times, when given.
    explicit TimeColumnSurvey(std::optional<DigitTimes> givenDigits) : givenDigits(givenDigits) {}

    // Looks at the current row's time in the `column`-th requested field; false once the survey
    // has seen enough.
    bool look(const TableInput& input, std::size_t column);
    // What the column showed. Throws TimeReadingNeeded when its digit times read both ways and
    // no value told which, unless --digit-times said.
    SettledTimes settled() const;

private:
    std::optional<DigitTimes> givenDigits;
    SettledTimes found;
    std::size_t looked = 0;
    bool yearLast = false;
    std::string bothWays;  // the first digit time that reads both ways, for the refusal
    std::string bothWaysPath;
    std::string bothWaysQuoted;
};

// Whether the survey reads `path` before the run does: a file on disk. A pipe is not read ahead,
// since that would hold the run until the pipe ends.
bool surveyedAhead(const std::string& path);

// Surveys the `column`-th requested field of the rows of those `files` that are read ahead.
// False with `error` set when a file cannot be read; throws as TimeColumnSurvey::settled().
inline bool surveyTimeColumn(const std::vector<std::string>& files, const std::vector<ColumnRequest>& requests,
                             std::size_t column, const TableInput::Settings& settings,
                             std::optional<DigitTimes> givenDigits, SettledTimes& settled, std::string& error) {
    std::vector<std::string> surveyed;
    std::copy_if(files.begin(), files.end(), std::back_inserter(surveyed), surveyedAhead);
    TimeColumnSurvey survey(givenDigits);
    Summary scratch;
    const bool read = forEachRow(
        surveyed, requests, settings, scratch.table("survey"), nullptr, 0,
        [&](const TableInput& input) { return survey.look(input, column); }, error);
    if (read) {
        settled = survey.settled();
    }
    return read;
}

// The refusal of a digit time `quoted` as "value" (file:line) in `path` that reads both ways.
std::string digitTimesBothWays(const std::string& path, const std::string& quoted, const std::string& text);
