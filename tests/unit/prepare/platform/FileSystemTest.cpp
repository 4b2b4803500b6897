#include "FileSystem.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <vector>
#include <unistd.h>  // Required for: write(), close()

namespace {

// The names are not ASCII, so that Windows' wide-character calls are the ones taken.
TEST(FileSystem, ReplacingALinkedTableLeavesTheOtherNameOnTheOldContents) {
    TempFolder temp;
    const std::string table = temp.write("värø.csv", "old\n");
    const std::string kept = temp.file(".värø.csv.old");
    const std::string fresh = temp.write(".värø.csv.partial", "new\n");

    // Gives the old contents a second name. Replacing the table then changes only what the name
    // värø.csv leads to, so the old contents live on under the other name.
    ASSERT_TRUE(platform::hardLink(table.c_str(), kept.c_str()));
    ASSERT_TRUE(platform::replaceFile(fresh.c_str(), table.c_str()));
    EXPECT_EQ("new\n", temp.read("värø.csv"));
    EXPECT_EQ("old\n", temp.read(".värø.csv.old"));
    // The new file was moved, not copied, so its former name is gone.
    EXPECT_FALSE(temp.exists(".värø.csv.partial"));

    // Back again, as the converter does when a later table fails.
    ASSERT_TRUE(platform::replaceFile(kept.c_str(), table.c_str()));
    EXPECT_EQ("old\n", temp.read("värø.csv"));
    EXPECT_TRUE(platform::removeFile(table.c_str()));
    // Nothing is left to remove, so the second call must fail and say why.
    EXPECT_FALSE(platform::removeFile(table.c_str()));
    EXPECT_EQ(ENOENT, errno);
}

// A table's line ends are written as they are given: no CR added on Windows.
TEST(FileSystem, TemporaryFilesAreNewEachTimeAndTakeBytesAsTheyAre) {
    TempFolder temp;
    std::string first = temp.file(".tësk.partial-XXXXXX");
    // Both calls start from the same pattern. createTemporary writes the name it chose back into
    // its argument, so the two strings must differ afterwards.
    std::string second = first;
    const int fd = platform::createTemporary(first);
    const int other = platform::createTemporary(second);
    ASSERT_GE(fd, 0);
    ASSERT_GE(other, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(std::string::npos, first.find("XXXXXX"));

    // Holds a bare LF and a CRLF: a file opened in text mode on Windows would turn the first into
    // CRLF as well.
    const std::string bytes = "a\nb\r\n";
    ASSERT_EQ(ssize_t(bytes.size()), write(fd, bytes.data(), bytes.size()));
    EXPECT_TRUE(platform::syncFile(fd));
    close(fd);
    close(other);
    // read takes a name within the folder, so the folder's path and the separator after it are cut
    // off.
    EXPECT_EQ(bytes, temp.read(first.substr(temp.path.size() + 1)));
}

TEST(FileSystem, FoldersAreMadeOnceAndRemovedOnlyWhenEmpty) {
    TempFolder temp;
    const std::string folder = temp.file("ü");
    ASSERT_TRUE(platform::makeFolder(folder));
    EXPECT_FALSE(platform::makeFolder(folder));
    EXPECT_EQ(EEXIST, errno);

    temp.write("ü/x", "x");
    // Refused while x is inside; once that file is removed, the same call succeeds.
    EXPECT_FALSE(platform::removeFolder(folder.c_str()));
    ASSERT_TRUE(platform::removeFile(temp.file("ü/x").c_str()));
    EXPECT_TRUE(platform::removeFolder(folder.c_str()));
    EXPECT_FALSE(temp.exists("ü"));
}

// A pipe's copy: written and read at offsets, told from files and folders, and never a name
// left in its folder, made either way (the fallback is what file systems without nameless
// files get).
TEST(FileSystem, NamelessCopiesAreReadAtOffsetsAndLeaveNoName) {
    const struct {
        const char* name;
        int (*make)(const std::string&);
    } ways[] = {{"nameless", platform::namelessFile}, {"named for an instant", platform::namelessFileByName}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        TempFolder temp;
        const int copy = way.make(temp.path);
        ASSERT_GE(copy, 0) << std::strerror(errno);
#ifndef _WIN32
        EXPECT_EQ(std::vector<std::string>{}, temp.names());  // Windows hides the name until the file closes
#endif
        const std::string bytes = "a\nb\r\n\x1a" "c";
        ASSERT_EQ(3, platform::writeAt(copy, bytes.data(), 3, 0));
        ASSERT_EQ(ssize_t(bytes.size() - 3), platform::writeAt(copy, bytes.data() + 3, bytes.size() - 3, 3));
        std::string back(bytes.size() + 4, '\0');
        ASSERT_EQ(ssize_t(bytes.size() - 2), platform::readAt(copy, back.data(), back.size(), 2));
        EXPECT_EQ(bytes.substr(2), back.substr(0, bytes.size() - 2));
        EXPECT_EQ(0, platform::readAt(copy, back.data(), back.size(), ssize_t(bytes.size())));

        platform::InputKind kind = platform::InputKind::folder;
        long long size = -1;
        ASSERT_TRUE(platform::inputKind(copy, kind, size));
        EXPECT_TRUE(kind == platform::InputKind::file);
        EXPECT_EQ(ssize_t(bytes.size()), size);
        close(copy);
        EXPECT_EQ(std::vector<std::string>{}, temp.names());
        EXPECT_EQ(-1, way.make(temp.file("missing")));
    }
}

TEST(FileSystem, PathSeparatorsAreTheSystemsOwn) {
    EXPECT_TRUE(platform::isPathSeparator('/'));
    EXPECT_FALSE(platform::isPathSeparator(':'));
#ifdef _WIN32
    EXPECT_TRUE(platform::isPathSeparator('\\'));
#else
    // Elsewhere a backslash is an ordinary character in a file name and must not split a path.
    EXPECT_FALSE(platform::isPathSeparator('\\'));
#endif
}

}  // namespace
