// The order of day and month of a column's dates with the year last, settled from the whole
// column before any row is judged: a pass that ends at the first value showing an order (see
// orderShownBy), or after the first rows when none of them writes its date with the year last,
// so that a column of other forms costs only those rows. Files only: a pipe is judged as it
// comes (DateOrderJudge).
#pragma once

#include "DateOrderJudge.h"
#include "TableInput.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

class DateOrderSurvey {
public:
    // Looks at the current row's date in the `column`-th requested field; false once the survey
    // has seen enough.
    bool look(const TableInput& input, std::size_t column);
    const std::optional<ShownDateOrder>& shown() const { return found; }

private:
    std::optional<ShownDateOrder> found;
    std::size_t looked = 0;
    bool yearLast = false;
};

// Whether the survey reads `path` before the run does: a file on disk. A pipe is not read ahead,
// since that would hold the run until the pipe ends; its dates are judged as they come.
bool surveyedAhead(const std::string& path);

// Surveys the `column`-th requested field of the rows of those `files` that are read ahead.
// False with `error` set when a file cannot be read.
inline bool surveyDateOrder(const std::vector<std::string>& files, const std::vector<ColumnRequest>& requests,
                            std::size_t column, const TableInput::Settings& settings,
                            std::optional<ShownDateOrder>& shown, std::string& error) {
    std::vector<std::string> surveyed;
    std::copy_if(files.begin(), files.end(), std::back_inserter(surveyed), surveyedAhead);
    DateOrderSurvey survey;
    Summary scratch;
    const bool read = forEachRow(
        surveyed, requests, settings, scratch.table("survey"), nullptr, 0,
        [&](const TableInput& input) { return survey.look(input, column); }, error);
    shown = survey.shown();
    return read;
}
