/*
 * Checks splitting, number conversion and path building, mostly through tables of inputs and exact
 * results. Integer parsing is also compared with the standard stream, so the table and the library
 * have to agree. The data root and the working directory belong to the whole process; the tests
 * that change them collect their results first, restore the old state and only then compare.
 */
#include "ofUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Fields = std::vector<std::string>;

// A source with n separators gives n + 1 fields before any are dropped, so an empty source still
// gives one empty field. "aaaa" cut at "aa" matches at 0 and 2 and leaves three empty fields.
// Trimming comes before dropping: in " , a " the first field becomes empty only once its blank is
// trimmed, and is then removed.
TEST(ofSplitString, CutsAtEveryWholeOccurrenceOfTheSeparator) {
    const struct {
        const char* name;
        std::string source, separator;
        bool ignoreEmpty, trim;
        Fields expected;
    } rows[] = {
        {"empty fields kept", "a,b,,c,", ",", false, false, {"a", "b", "", "c", ""}},
        {"lone separator", ",", ",", false, false, {"", ""}},
        {"empty source", "", ",", false, false, {""}},
        {"empty source, empties dropped", "", ",", true, false, {}},
        {"empty separator", "a,b", "", false, false, {"a,b"}},
        {"multi-character separator", "a::b:c::", "::", false, false, {"a", "b:c", ""}},
        {"separator is a substring, not a set", "a:b;c", ":;", false, false, {"a:b;c"}},
        {"no overlap: scanning resumes after a match", "aaaa", "aa", false, false, {"", "", ""}},
        {"quotes are ordinary", "\"a,b\",c", ",", false, false, {"\"a", "b\"", "c"}},
        {"drop empty", ",a,,b,", ",", true, false, {"a", "b"}},
        {"trim", " a ,\tb\r\n, \v\f", ",", false, true, {"a", "b", ""}},
        {"trim then drop", " , a ", ",", true, true, {"a"}},
        {"no trim keeps blanks", " a ", ",", false, false, {" a "}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ofSplitString(row.source, row.separator, row.ignoreEmpty, row.trim), row.expected);
    }
}

// Text without a leading number gives 0 and values out of range stop at the nearest int limit. In
// the last row the length 3 keeps the embedded null in the string, and the literal is split
// because "\06" would be read as one octal escape.
TEST(ofToInt, ReadsTheLeadingDecimalIntegerAsStreamExtractionDoes) {
    const struct {
        std::string text;
        int expected;
    } rows[] = {
        {"17", 17},
        {"-17", -17},
        {"+17", 17},
        {"  \t\n42", 42},
        {"17abc", 17},
        {"3.9", 3},
        {"12\r", 12},
        {"1 2", 1},
        {"", 0},
        {" ", 0},
        {"abc", 0},
        {"-", 0},
        {"+-1", 0},
        {"- 1", 0},
        {"0x1F", 0},
        {"007", 7},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", INT_MAX},
        {"-2147483649", INT_MIN},
        {"99999999999999999999999", INT_MAX},
        {"-99999999999999999999999", INT_MIN},
        {std::string("5\0" "6", 3), 5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("\"" + row.text + "\"");
        EXPECT_EQ(ofToInt(row.text), row.expected);
        // The overload taking two pointers stops at the end it is given and needs no terminating
        // null.
        EXPECT_EQ(ofToInt(row.text.data(), row.text.data() + row.text.size()), row.expected);

        // The standard stream agrees, including on saturation when the value does not fit.
        std::istringstream stream(row.text);
        // Since C++11 a failed extraction stores 0, and one that overflows stores the nearest
        // limit, so the value can be compared even when the stream has failed.
        int fromStream = 0;
        stream >> fromStream;
        EXPECT_EQ(fromStream, row.expected);
    }
}

TEST(ofToString, CharAndInt) {
    EXPECT_EQ(ofToString('#'), "#");
    // The null character must give a string of length one; going through a C string would give an
    // empty one.
    EXPECT_EQ(ofToString('\0'), std::string(1, '\0'));
    EXPECT_EQ(ofToString(-42), "-42");
    // The positive counterpart of INT_MIN doesn't fit in an int, so a conversion that negates
    // first would overflow.
    EXPECT_EQ(ofToString(INT_MIN), "-2147483648");
}

// Gives an empty string when getcwd fails. Changing back to an empty path fails as well, so the
// callers' assertions on chdir notice it.
std::string workingDirectory() {
    char buffer[4096];
    return getcwd(buffer, sizeof(buffer)) ? std::string(buffer) : std::string();
}

// These rows rely on the default root, "../../../data/". A path that already starts with it must
// not get it a second time.
TEST(ofToDataPath, ResolvesBareNamesInTheDataFolder) {
    const struct {
        const char* name;
        std::string path;
        bool makeAbsolute;
        std::string expected;
    } rows[] = {
        {"absolute unchanged", "/tmp/x.csv", false, "/tmp/x.csv"},
        {"absolute unchanged even when made absolute", "/tmp/x.csv", true, "/tmp/x.csv"},
        {"bare name, relative", "varo_data.csv", false, "../../../data/varo_data.csv"},
        {"already in the data folder", "../../../data/varo_data.csv", false, "../../../data/varo_data.csv"},
        {"subfolder kept below the data folder", "tables/varo_data.csv", false, "../../../data/tables/varo_data.csv"},
        {"spaces", "my table.csv", false, "../../../data/my table.csv"},
        {"non-ASCII", "donn\xC3\xA9" "es.csv", false, "../../../data/donn\xC3\xA9" "es.csv"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ofToDataPath(row.path, row.makeAbsolute), row.expected);
    }
}

TEST(ofToDataPath, MadeAbsoluteItPointsThreeFoldersUpFromTheWorkingDirectory) {
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/ofToDataPath.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    // Three levels below root, so that "../../../data/" leads from here to root + "/data". That
    // folder is never created: the path is worked out without it.
    const std::string exeFolder = root + "/build/bin/release";
    ASSERT_EQ(std::system(("mkdir -p '" + exeFolder + "'").c_str()), 0);
    const std::string saved = workingDirectory();
    ASSERT_EQ(chdir(exeFolder.c_str()), 0);
    const std::string bare = ofToDataPath("varo_data.csv", true);
    const std::string sub = ofToDataPath("fonts/courier_new.ttf", true);
    // Changed back before the temporary tree is deleted, so the process isn't left in a folder
    // that no longer exists.
    ASSERT_EQ(chdir(saved.c_str()), 0);
    std::system(("rm -rf '" + root + "'").c_str());
    EXPECT_EQ(bare, root + "/data/varo_data.csv");
    EXPECT_EQ(sub, root + "/data/fonts/courier_new.ttf");
}

TEST(ofToDataPath, AFolderSetAsTheDataRootTakesItsPlaceWhateverTheWorkingDirectory) {
    const std::string saved = workingDirectory();
    // Given without a trailing slash, yet the results must have one between root and name.
    ofSetDataPathRoot("/srv/my logs");
    const std::string bare = ofToDataPath("varo_data.csv", true);
    const std::string relative = ofToDataPath("courier_new.ttf", false);
    const std::string absolute = ofToDataPath("/tmp/x.csv", true);
    // A root that was resolved against the working directory would give a different path after
    // this.
    ASSERT_EQ(chdir("/"), 0);
    const std::string afterChdir = ofToDataPath("tesk_data.csv", true);
    ASSERT_EQ(chdir(saved.c_str()), 0);
    // Puts the default root back for the tests that follow; the last check below confirms that it
    // is in force again.
    ofSetDataPathRoot("../../../data/");
    EXPECT_EQ(bare, "/srv/my logs/varo_data.csv");
    EXPECT_EQ(relative, "/srv/my logs/courier_new.ttf");
    EXPECT_EQ(absolute, "/tmp/x.csv");
    EXPECT_EQ(afterChdir, "/srv/my logs/tesk_data.csv");
    EXPECT_EQ(ofToDataPath("varo_data.csv", false), "../../../data/varo_data.csv");
}

// Either kind of slash counts, but only the last character is looked at: "a//" keeps one slash,
// and an empty string stays empty.
TEST(ofFilePath, RemoveTrailingSlashTakesOneCharacterAtMost) {
    EXPECT_EQ(ofFilePath::removeTrailingSlash("../../../data/"), "../../../data");
    EXPECT_EQ(ofFilePath::removeTrailingSlash("a\\"), "a");
    EXPECT_EQ(ofFilePath::removeTrailingSlash("a//"), "a/");
    EXPECT_EQ(ofFilePath::removeTrailingSlash("a"), "a");
    EXPECT_EQ(ofFilePath::removeTrailingSlash(""), "");
}

}  // namespace
