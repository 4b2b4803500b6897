/*
 * Picks the inputs that can be surveyed and checks dates row by row until one, such as 13/05/2011,
 * settles the order.
 */
#include "DateOrderSurvey.h"

#include <sys/stat.h>

bool surveyedAhead(const std::string& path) {
    struct stat info {};
    return path != "-" && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DateOrderSurvey::look(const TableInput& input, std::size_t column) {
    const std::optional<SlashDateNumbers> numbers = slashDateNumbers(input.field(column));
    yearLast |= numbers.has_value();
    if (numbers) {
        if (const std::optional<DateOrder> order = orderShownBy(*numbers)) {
            found = ShownDateOrder{*order, quotedAt(input, column)};
            return false;
        }
    }
    // Once a date has had its year last, rows are no longer counted and only a telling value
    // returns false; until then the sampleRows-th row does.
    return yearLast || ++looked < TableInput::sampleRows;
}
