/*
 * Checks how user ids are read from a comma-separated list and from a file with one id per line.
 * Both readers fill a vector and an error text and return whether the input was accepted. Their
 * boolean asks for whole-number ids when true and takes any text that is not blank when false.
 */
#include "UserIdList.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Spaces round an entry are dropped but its sign stays as typed, so "+5" is not turned into "5".
// The upper limit is that of a signed 32-bit integer: 2147483647 reads and 2147483648 is refused.
TEST(UserIdList, ListsReadTheirIdsOrNameTheFirstBadOne) {
    const struct {
        const char* list;
        std::vector<std::string> ids;  // when it reads
        const char* problem;       // when it does not
    } cases[] = {
        {"17", {"17"}, nullptr},
        {"3, 1 ,2", {"3", "1", "2"}, nullptr},
        {"-4,+5,2147483647", {"-4", "+5", "2147483647"}, nullptr},
        {"1,,2", {}, "\"\" is not a user id"},
        {"1,2,", {}, "\"\" is not a user id"},
        {"1,x2", {}, "\"x2\" is not a user id"},
        {"2147483648", {}, "\"2147483648\" is not a user id"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        std::vector<std::string> ids;
        std::string error;
        const bool read = parseUserList(c.list, true, ids, error);
        EXPECT_EQ(read, c.problem == nullptr);
        if (c.problem == nullptr) {
            EXPECT_EQ(ids, c.ids);
        } else {
            EXPECT_NE(error.find(c.problem), std::string::npos) << error;
        }
    }
}

TEST(UserIdList, FilesHoldOneIdPerLineAndNameTheLineThatIsNot) {
    TempFolder folder;
    std::vector<std::string> ids;
    std::string error;
    // Covers both kinds of line end, blank lines with and without a carriage return, padding by
    // spaces and a tab, and a last line with no line end.
    ASSERT_TRUE(readUserFile(folder.write("ids.txt", "12\r\n\n  7\t\r\n\r\n-3"), true, ids, error)) << error;
    EXPECT_EQ(ids, (std::vector<std::string>{"12", "7", "-3"}));

    ids.clear();
    EXPECT_FALSE(readUserFile(folder.write("bad.txt", "12\nAnonID\n"), true, ids, error));
    EXPECT_NE(error.find("bad.txt:2: \"AnonID\" is not a user id"), std::string::npos) << error;

    // Numbered by the run, any text but a blank one is an id.
    ids.clear();
    // Cleared first, so that the comparison sees this file's ids alone, whatever the refused file
    // left behind.
    ASSERT_TRUE(readUserFile(folder.write("names.txt", " ann \r\n\nf3b0-c442\n"), false, ids, error)) << error;
    EXPECT_EQ(ids, (std::vector<std::string>{"ann", "f3b0-c442"}));
    ids.clear();
    EXPECT_FALSE(parseUserList("ann,,bob", false, ids, error));
    EXPECT_NE(error.find("\"\" is not a user id (it is blank)"), std::string::npos) << error;

    EXPECT_FALSE(readUserFile(folder.file("absent.txt"), true, ids, error));
    EXPECT_NE(error.find("absent.txt: cannot be opened"), std::string::npos) << error;
}

}  // namespace
