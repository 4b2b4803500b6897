/*
 * Checks that JsonLines reads one JSON object per line as a table row: start() takes the column
 * names from the first object's keys and hands out its values, and fields() then puts later lines
 * into that order, whatever order their keys have.
 */
#include "JsonLines.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonLines, TheFirstObjectsKeysAreTheColumnsAndEachLineIsARowInTheirOrder) {
    JsonLines json;
    std::vector<std::string> keys;
    std::vector<std::string> first;
    std::string error;
    ASSERT_TRUE(json.start(R"({"user": 7, "query": "maps, \"london\"", "time": "2006-03-01 10:00:00", "rank": null})",
                           keys, first, error))
        << error;
    EXPECT_EQ(keys, (std::vector<std::string>{"user", "query", "time", "rank"}));
    EXPECT_EQ(first, (std::vector<std::string>{"7", "maps, \"london\"", "2006-03-01 10:00:00", ""}));

    // A missing key gives an empty field, a key the first object lacks ("extra") is dropped, and a
    // nested object is kept as compact JSON. Anything but a whole object makes fields() return
    // false.
    const struct {
        const char* line;
        std::vector<std::string> fields;  // empty: not an object
    } cases[] = {
        {R"({"time": 1141207200.5, "query": "tr\u00e4ins", "user": -3})", {"-3", "träins", "1141207200.5", ""}},
        {R"({"user": 8, "extra": true})", {"8", "", "", ""}},
        {R"({"user": 9, "query": {"a": [1, 2]}, "rank": false})", {"9", R"({"a":[1,2]})", "", "false"}},
        {"[1, 2]", {}},
        {"{\"user\": 1", {}},
        {"not json", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> fields;
        EXPECT_EQ(json.fields(c.line, fields), !c.fields.empty());
        if (!c.fields.empty()) {
            EXPECT_EQ(fields, c.fields);
        }
    }
    EXPECT_FALSE(json.start("{not an object", keys, first, error));
    EXPECT_NE(error.find("JSON"), std::string::npos);
}

}  // namespace
