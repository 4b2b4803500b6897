// The installed fonts as Windows lists them. Under Wine the list holds the build machine's fonts,
// fonts-liberation2 among them.
#include "ofFontLookup.h"

#include <gtest/gtest.h>

TEST(ofFindSystemFontPath, FindsTheRegisteredFilesByFamilyAndFullName) {
    struct Row { const char* name; const char* fileContains; } rows[] = {
        {"Liberation Mono", "LiberationMono-Regular"},  // family: its regular face
        {"liberation mono", "LiberationMono-Regular"},
        {"Liberation Mono Bold", "LiberationMono-Bold."},  // full name
        {"Liberation", nullptr},                          // a prefix of a name is not a name
        {"Helvetica Neue", nullptr},
        {"No Such Font 12345", nullptr},
        {"", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = ofFindSystemFontPath(row.name);
        if (row.fileContains == nullptr) {
            EXPECT_EQ("", path);
        } else {
            EXPECT_NE(std::string::npos, path.find(row.fileContains)) << path;
        }
    }
}
