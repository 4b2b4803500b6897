#include "AtomicTable.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <Poco/DirectoryIterator.h>
#include <Poco/File.h>

#include <csignal>
#include <cstring>
#include <iterator>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Set in a child process: removing an old table's backup raises SIGTERM right after, the moment
// between the first table's commit being final and the second's.
bool signalAfterABackupIsRemoved = false;

}  // namespace

// Every unlink of this test program passes here, so a signal can be delivered inside a commit.
extern "C" int unlink(const char* path) {
    const int result = unlinkat(AT_FDCWD, path, 0);
    if (signalAfterABackupIsRemoved && std::strstr(path, ".old-") != nullptr) {
        raise(SIGTERM);
    }
    return result;
}

namespace {

int filesIn(const std::string& folder) {
    int n = 0;
    for (Poco::DirectoryIterator it(folder), end; it != end; ++it) {
        ++n;
    }
    return n;
}

TEST(AtomicTable, AnUncommittedTableLeavesTheOldOneAndNoTemporaryFile) {
    TempFolder folder;
    folder.write("t.csv", "old\n");
    {
        AtomicTable table;
        ASSERT_TRUE(table.create(folder.path, "t.csv")) << table.error();
        table.write("new\n");
        EXPECT_EQ(filesIn(folder.path), 2);
    }
    EXPECT_EQ(folder.read("t.csv"), "old\n");
    EXPECT_EQ(filesIn(folder.path), 1);
}

TEST(AtomicTable, CommitReplacesTheTableWithWhatWasWrittenSinceTheLastRestart) {
    TempFolder folder;
    folder.write("t.csv", "old\n");
    AtomicTable table;
    ASSERT_TRUE(table.create(folder.path, "t.csv"));
    table.write(std::string(std::size_t(4) << 20, 'd'));  // past the write buffer, and longer than what follows
    ASSERT_TRUE(table.restart());
    std::string kept;
    const std::size_t sizes[] = {5, 700000, std::size_t(2) << 20, 400000, 3};
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        const std::string piece(sizes[i], char('a' + i));
        table.write(piece);
        kept += piece;
    }
    ASSERT_TRUE(table.commit()) << table.error();
    EXPECT_TRUE(folder.read("t.csv") == kept);
    EXPECT_EQ(filesIn(folder.path), 1);
}

// A write that fails on the way (here the file size limit) fails the commit with the reason, and
// the old table stays.
TEST(AtomicTable, AFailedWriteFailsTheCommit) {
    TempFolder folder;
    folder.write("t.csv", "old\n");
    AtomicTable table;
    ASSERT_TRUE(table.create(folder.path, "t.csv"));
    rlimit before {};
    getrlimit(RLIMIT_FSIZE, &before);
    const rlimit small{std::size_t(1) << 20, before.rlim_max};
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    table.write(std::string(std::size_t(3) << 20, 'x'));
    const bool committed = table.commit();
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(committed);
    EXPECT_NE(table.error().find("cannot write"), std::string::npos) << table.error();
    EXPECT_NE(table.error().find(std::strerror(EFBIG)), std::string::npos) << table.error();
    EXPECT_EQ(folder.read("t.csv"), "old\n");
}

TEST(AtomicTable, TablesCommittedTogetherAreAllReplacedOrNone) {
    // The first table is new, the second replaces an old one; the second cannot be put in
    // place, so the first must not stay either.
    TempFolder folder;
    folder.write("b.csv", "old b\n");
    AtomicTable a;
    AtomicTable b;
    ASSERT_TRUE(a.create(folder.path, "a.csv"));
    ASSERT_TRUE(b.create(folder.path, "b.csv"));
    a.write("new a\n");
    b.write("new b\n");
    for (const std::string& name : folder.names()) {
        if (name.compare(0, 4, ".b.c") == 0) {
            Poco::File(folder.file(name)).remove();
        }
    }
    std::string error;
    EXPECT_EQ(commitTogether({&a, &b}, error), Commit::NothingWritten);
    EXPECT_NE(error.find("cannot rename"), std::string::npos) << error;
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"b.csv"}));
    EXPECT_EQ(folder.read("b.csv"), "old b\n");

    AtomicTable c;
    AtomicTable d;
    ASSERT_TRUE(c.create(folder.path, "a.csv"));
    ASSERT_TRUE(d.create(folder.path, "b.csv"));
    c.write("c\n");
    d.write("d\n");
    EXPECT_EQ(commitTogether({&c, &d}, error), Commit::Written) << error;
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"a.csv", "b.csv"}));
    EXPECT_EQ(folder.read("a.csv"), "c\n");
    EXPECT_EQ(folder.read("b.csv"), "d\n");
}

// Both tables replace old ones; the signal comes after the first old table is gone for good.
TEST(AtomicTable, ASignalDuringTheCommitLeavesBothTablesNewOrBothOld) {
    TempFolder folder;
    folder.write("a.csv", "old a\n");
    folder.write("b.csv", "old b\n");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AtomicTable a;
        AtomicTable b;
        if (a.create(folder.path, "a.csv") && b.create(folder.path, "b.csv")) {
            a.write("new a\n");
            b.write("new b\n");
            signalAfterABackupIsRemoved = true;
            std::string error;
            commitTogether({&a, &b}, error);
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"a.csv", "b.csv"}));
    const std::string a = folder.read("a.csv");
    const std::string b = folder.read("b.csv");
    EXPECT_TRUE((a == "new a\n" && b == "new b\n") || (a == "old a\n" && b == "old b\n")) << a << b;
}

TEST(AtomicTable, AFolderThatCannotBeWrittenIsAnError) {
    AtomicTable table;
    EXPECT_FALSE(table.create("/nonexistent-folder-for-this-test", "t.csv"));
    EXPECT_NE(table.error().find("cannot create a file in /nonexistent-folder-for-this-test"), std::string::npos);
}

}  // namespace
