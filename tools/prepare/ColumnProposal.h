// For a header whose common names do not serve (a session log without a user, a header in
// another language), the names to give the column option, so that the refusal shows the line
// to run: headers' words of other languages, a session column standing for the user, and the
// values of the first rows (a time that reads, a whole number).
#pragma once

#include "ColumnFinder.h"

#include <string>
#include <vector>

// "SessionID,Query,Time": one name per request, in their order ("Datum+Uhrzeit" for a date and
// a time of day); empty when some request finds no column.
std::string proposeColumns(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows,
                           const std::vector<ColumnRequest>& requests);
