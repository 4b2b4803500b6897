// The users named by --users: a comma-separated list, or a file with one id per line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The ids in "LIST" (blanks around each allowed). False with `error` naming the first field
// that is not a user id.
bool parseUserList(std::string_view list, std::vector<int32_t>& ids, std::string& error);

// The ids in the file at `path`, one per line; blank lines are skipped. False with `error` when
// the file cannot be read or a line is not a user id (named by its number).
bool readUserFile(const std::string& path, std::vector<int32_t>& ids, std::string& error);
