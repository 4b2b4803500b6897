#include "FileSystem.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>  // Required for: write(), close()

namespace {

// The names are not ASCII, so that Windows' wide-character calls are the ones taken.
TEST(FileSystem, ReplacingALinkedTableLeavesTheOtherNameOnTheOldContents) {
    TempFolder temp;
    const std::string table = temp.write("värø.csv", "old\n");
    const std::string kept = temp.file(".värø.csv.old");
    const std::string fresh = temp.write(".värø.csv.partial", "new\n");

    ASSERT_TRUE(platform::hardLink(table.c_str(), kept.c_str()));
    ASSERT_TRUE(platform::replaceFile(fresh.c_str(), table.c_str()));
    EXPECT_EQ("new\n", temp.read("värø.csv"));
    EXPECT_EQ("old\n", temp.read(".värø.csv.old"));
    EXPECT_FALSE(temp.exists(".värø.csv.partial"));

    // Back again, as the converter does when a later table fails.
    ASSERT_TRUE(platform::replaceFile(kept.c_str(), table.c_str()));
    EXPECT_EQ("old\n", temp.read("värø.csv"));
    EXPECT_TRUE(platform::removeFile(table.c_str()));
    EXPECT_FALSE(platform::removeFile(table.c_str()));
    EXPECT_EQ(ENOENT, errno);
}

// A table's line ends are written as they are given: no CR added on Windows.
TEST(FileSystem, TemporaryFilesAreNewEachTimeAndTakeBytesAsTheyAre) {
    TempFolder temp;
    std::string first = temp.file(".tësk.partial-XXXXXX");
    std::string second = first;
    const int fd = platform::createTemporary(first);
    const int other = platform::createTemporary(second);
    ASSERT_GE(fd, 0);
    ASSERT_GE(other, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(std::string::npos, first.find("XXXXXX"));

    const std::string bytes = "a\nb\r\n";
    ASSERT_EQ(ssize_t(bytes.size()), write(fd, bytes.data(), bytes.size()));
    EXPECT_TRUE(platform::syncFile(fd));
    close(fd);
    close(other);
    EXPECT_EQ(bytes, temp.read(first.substr(temp.path.size() + 1)));
}

TEST(FileSystem, FoldersAreMadeOnceAndRemovedOnlyWhenEmpty) {
    TempFolder temp;
    const std::string folder = temp.file("ü");
    ASSERT_TRUE(platform::makeFolder(folder));
    EXPECT_FALSE(platform::makeFolder(folder));
    EXPECT_EQ(EEXIST, errno);

    temp.write("ü/x", "x");
    EXPECT_FALSE(platform::removeFolder(folder.c_str()));
    ASSERT_TRUE(platform::removeFile(temp.file("ü/x").c_str()));
    EXPECT_TRUE(platform::removeFolder(folder.c_str()));
    EXPECT_FALSE(temp.exists("ü"));
}

}  // namespace
