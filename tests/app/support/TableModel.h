// A second reading of the data tables, written apart from the program's reader, so that
// whole-program tests can tell what the count lines must say for any bytes:
//   - a file is cut at each line feed; a last piece without one is a line too; nothing else
//     is stripped (a carriage return stays);
//   - empty lines and lines whose first byte is '#' are skipped; every other line is a row;
//   - a row's user id is its text up to the first comma, read as the standard stream
//     extraction of an int reads it (0 when there is no number; the int's bound when the
//     digits go past it);
//   - a system is a run of at least 10 consecutive rows with one user id.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tablemodel {

std::vector<std::string> rowsOf(const std::string& fileBytes);
int userIdOf(const std::string& row);
std::size_t systemsIn(const std::string& queryFileBytes);
std::size_t pillarsIn(const std::string& checkoutFileBytes);

}  // namespace tablemodel
