// The users named by --users: a comma-separated list, or a file with one id per line. The ids
// are the log's own: whole numbers, or with --renumber-users any text (the run numbers them).
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The ids in "LIST" (blanks around each trimmed). With `wholeNumbers` every id must be one the
// program reads (a whole number that fits 32 bits); otherwise any text but a blank one is an id.
// False with `error` naming the first field that is not an id.
bool parseUserList(std::string_view list, bool wholeNumbers, std::vector<std::string>& ids, std::string& error);

// The ids in the file at `path`, one per line, read as parseUserList reads a field; blank lines
// are skipped. False with `error` when the file cannot be read or a line is not an id (named by
// its number).
bool readUserFile(const std::string& path, bool wholeNumbers, std::vector<std::string>& ids, std::string& error);
