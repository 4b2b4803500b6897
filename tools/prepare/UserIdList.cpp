/*
 * Turns the --users list or file into id texts, both through one trim-and-check whose empty result
 * means "no id". Each reader appends to `ids` as it goes and stops at the first bad field, so ids
 * before it stay there on failure. Duplicates are kept.
 */
#include "UserIdList.h"

#include "TextCleaner.h"
#include "UserId.h"

#include <Poco/String.h>
#include <Poco/StringTokenizer.h>

#include <fstream>

namespace {

// The id in `field`, blanks, tabs and a carriage return around it trimmed; empty when it is none.
std::string userIdIn(const std::string& field, bool wholeNumbers) {
    const std::string id = Poco::trim(field);
    // Only the status counts here: "007" passes and stays "007", to be read as 7 later.
    if (wholeNumbers && parseUserId(id).status != UserId::Status::Read) {
        return {};
    }
    return id;
}

// Without `wholeNumbers` only a blank field fails, hence the separate wording.
std::string notAnId(const std::string& field, bool wholeNumbers) {
    if (!wholeNumbers) {
        return quotedField(field) + " is not a user id (it is blank)";
    }
    return quotedField(field) +
           " is not a user id (a whole number that fits 32 bits); with --renumber-users, --users takes the "
           "log's own ids, whatever they are";
}

}  // namespace

bool parseUserList(std::string_view list, bool wholeNumbers, std::vector<std::string>& ids, std::string& error) {
    // Split as the column options are; an empty field stays, and is no id.
    const Poco::StringTokenizer fields(std::string(list), ",");
    // An empty list splits into no fields, so the loop alone would accept it.
    if (fields.count() == 0) {
        error = notAnId("", wholeNumbers);
        return false;
    }
    for (const std::string& field : fields) {
        const std::string id = userIdIn(field, wholeNumbers);
        if (id.empty()) {
            error = notAnId(field, wholeNumbers);
            return false;
        }
        ids.push_back(id);
    }
    return true;
}

bool readUserFile(const std::string& path, bool wholeNumbers, std::vector<std::string>& ids, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be opened";
        return false;
    }
    std::string line;
    // Skipped blank lines count too, keeping the number true to the file.
    for (int64_t number = 1; std::getline(in, line); ++number) {
        if (Poco::trim(line).empty()) {
            continue;
        }
        const std::string id = userIdIn(line, wholeNumbers);
        if (id.empty()) {
            error = path + ":" + std::to_string(number) + ": " + notAnId(line, wholeNumbers);
            return false;
        }
        ids.push_back(id);
    }
    // getline stops alike at the end and on a read error; only bad() tells a cut-off list apart.
    if (in.bad()) {
        error = path + ": cannot be read";
        return false;
    }
    return true;
}
