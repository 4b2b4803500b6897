/*
 * Turns user ids written as text into 32-bit numbers, from a comma-separated list or a file with
 * one id per line. Both readers send each piece through the same trim and parse, append to the
 * caller's vector as they go and stop at the first piece that is no id, so a false return can
 * leave the earlier ids in the vector.
 */
#include "UserIdList.h"

#include "UserId.h"

#include <Poco/String.h>
#include <Poco/StringTokenizer.h>

#include <fstream>
#include <optional>

namespace {

// A user id with blanks, tabs and a carriage return around it allowed.
std::optional<int32_t> userIdIn(const std::string& field) {
    const UserId id = parseUserId(Poco::trim(field));
    if (id.status != UserId::Status::Read) {
        return std::nullopt;
    }
    return id.value;
}

std::string notAnId(const std::string& field) {
    return "\"" + field + "\" is not a user id (a whole number that fits 32 bits)";
}

}  // namespace

bool parseUserList(std::string_view list, std::vector<int32_t>& ids, std::string& error) {
    // Split as the column options are; an empty field stays, and is no id.
    const Poco::StringTokenizer fields(std::string(list), ",");
    // With no field the loop below would not run, and the call would succeed without an id.
    if (fields.count() == 0) {
        error = notAnId("");
        return false;
    }
    for (const std::string& field : fields) {
        const std::optional<int32_t> id = userIdIn(field);
        if (!id) {
            error = notAnId(field);
            return false;
        }
        ids.push_back(*id);
    }
    return true;
}

bool readUserFile(const std::string& path, std::vector<int32_t>& ids, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be opened";
        return false;
    }
    std::string line;
    // Blank lines are counted too, so the number in an error is the line's place in the file.
    for (int64_t number = 1; std::getline(in, line); ++number) {
        if (Poco::trim(line).empty()) {
            continue;
        }
        const std::optional<int32_t> id = userIdIn(line);
        if (!id) {
            error = path + ":" + std::to_string(number) + ": " + notAnId(line);
            return false;
        }
        ids.push_back(*id);
    }
    // getline ends the loop both at the end of the file and on a read error; bad() tells the
    // second apart.
    if (in.bad()) {
        error = path + ": cannot be read";
        return false;
    }
    return true;
}
