// The table reader's rules written the plain way, as the oracle of the reader's fuzz targets:
// the file read line by line with getline (a carriage return stays in the line), a UTF-8 byte
// order mark at the very start dropped, empty lines and lines whose first character is the
// one-character comment marker skipped, the rest cut at every whole occurrence of the separator.
// Cells read as numbers by stream extraction.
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

}  // namespace tablemodel
