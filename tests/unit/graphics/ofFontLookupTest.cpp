#include "ofFontLookup.h"

#include <gtest/gtest.h>

TEST(ofFindSystemFontPath, OnlyRealMatchesGiveAPath) {
    struct Row { const char* name; const char* fileContains; } rows[] = {
        {"Liberation Mono", "LiberationMono-Regular"},  // full name (and family)
        {"liberation mono", "LiberationMono-Regular"},
        {"Liberation Mono Bold", "LiberationMono-Bold."},
        {"LiberationMono-Italic", "LiberationMono-Italic"},  // PostScript name
        // fontconfig would offer a substitute for each of these; that is not a match.
        {"Helvetica Neue", nullptr},
        {"Menlo Regular", nullptr},
        {"No Such Font 12345", nullptr},
        {"", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string path = ofFindSystemFontPath(row.name);
        if (row.fileContains == nullptr) {
            EXPECT_EQ("", path);
        } else {
            EXPECT_NE(std::string::npos, path.find(row.fileContains)) << path;
        }
    }
}
