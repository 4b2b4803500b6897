// JSON Lines exports, one object per line ({"user": 7, "query": "maps", "time": "..."}): a row
// reader of its own beside the delimited one, over the same lines. The keys of the first object
// are the columns, found as a header's names are; each line's values are the row's fields in
// their order: a string as it is, a number as written, null as empty, an object or an array as
// its JSON text. A key a later line lacks is an empty field; keys the first line lacks are
// not read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class JsonLines {
public:
    // The keys of the object on the first line, in their order, and its values as the first row.
    // False with `error` set when the line is not a JSON object.
    bool start(std::string_view line, std::vector<std::string>& keys, std::vector<std::string>& firstRow,
               std::string& error);
    // The values of the object on `line` in the order of the first line's keys. False when the
    // line is not a JSON object.
    bool fields(std::string_view line, std::vector<std::string>& values) const;

private:
    std::vector<std::string> keys;
};
