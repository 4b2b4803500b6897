// The table reader's rules written the plain way, apart from the program's reader, as the oracle
// of the reader's fuzz targets and of the whole-program tests' count lines: the file read line
// by line with getline (a carriage return stays in the line), a UTF-8 byte order mark at the
// very start dropped, empty lines and lines whose first character is the one-character comment
// marker skipped, the rest cut at every whole occurrence of the separator. Cells read as
// numbers by stream extraction (0 when there is no number; the int's bound past it). A system
// is a run of at least 10 consecutive query rows with one user id; every checkout row is a
// pillar.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace tablemodel {

using Row = std::vector<std::string>;

inline Row split(const std::string& line, const std::string& separator) {
    if (separator.empty()) return {line};
    Row fields(1);
    for (std::size_t i = 0; i < line.size();) {
        if (line.compare(i, separator.size(), separator) == 0) {
            fields.emplace_back();
            i += separator.size();
        } else {
            fields.back() += line[i++];
        }
    }
    return fields;
}

inline std::vector<Row> read(std::string content, const std::string& separator, const std::string& comments) {
    if (content.compare(0, 3, "\xEF\xBB\xBF") == 0) content.erase(0, 3);
    std::istringstream stream(content);
    std::vector<Row> rows;
    std::string line;
    while (std::getline(stream, line)) {
        if (line.empty()) continue;
        if (std::string(1, line[0]) == comments) continue;
        rows.push_back(split(line, separator));
    }
    return rows;
}

inline int toInt(const std::string& text) {
    std::istringstream stream(text);
    int value = 0;
    stream >> value;
    return value;
}

inline std::size_t systemsIn(const std::string& queryFileBytes) {
    std::size_t systems = 0;
    std::size_t run = 0;
    int user = 0;
    for (const Row& row : read(queryFileBytes, ",", "#")) {
        const int id = toInt(row[0]);
        if (run > 0 && id != user) {
            systems += run >= 10 ? 1 : 0;
            run = 0;
        }
        user = id;
        ++run;
    }
    return systems + (run >= 10 ? 1 : 0);
}

// The users of a query table in the order their runs of rows come, a user once per run.
inline std::vector<int> usersIn(const std::string& queryFileBytes) {
    std::vector<int> users;
    for (const Row& row : read(queryFileBytes, ",", "#")) {
        const int user = toInt(row[0]);
        if (users.empty() || users.back() != user) users.push_back(user);
    }
    return users;
}

inline std::size_t pillarsIn(const std::string& checkoutFileBytes) {
    return read(checkoutFileBytes, ",", "#").size();
}

}  // namespace tablemodel
