/*
 * Checks that OutputFolder removes the folders it made itself and leaves alone those that were
 * there before, both through removeCreated() and when a signal ends the process. The signal case
 * runs in a forked child, and the parent inspects the shared temporary folder afterwards.
 */
#include "OutputFolder.h"

#include "AtomicTable.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// With depth 3 this gives root/d0/d1/d2; nothing is created on disk.
std::string nested(const std::string& root, int depth) {
    std::string path = root;
    for (int i = 0; i < depth; ++i) path += "/d" + std::to_string(i);
    return path;
}

TEST(OutputFolder, AFailedRunRemovesEveryFolderItMadeAndNoOther) {
    TempFolder root;
    root.write("kept", "");
    OutputFolder folder;
    std::string error;
    ASSERT_TRUE(folder.create(nested(root.path, 3), error)) << error;
    EXPECT_TRUE(root.exists("d0/d1/d2"));
    folder.removeCreated();
    EXPECT_EQ(root.names(), (std::vector<std::string>{"kept"}));

    OutputFolder existing;
    ASSERT_TRUE(existing.create(root.path, error)) << error;
    existing.removeCreated();
    EXPECT_TRUE(root.exists("kept"));

    // "kept" is a file, so no folder can be made beneath it.
    OutputFolder blocked;
    EXPECT_FALSE(blocked.create(root.file("kept") + "/sub", error));
    EXPECT_NE(error.find("cannot create " + root.file("kept") + "/sub"), std::string::npos) << error;
}

// However many folders a run makes, a signal still removes them and the tables' temporary files.
TEST(OutputFolder, ASignalRemovesADeepNewFolderAndTheTemporaryTablesInIt) {
    TempFolder root;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        OutputFolder folder;
        std::string error;
        AtomicTable queries;
        AtomicTable checkouts;
        const std::string path = nested(root.path, 20);
        if (folder.create(path, error) && queries.create(path, "varo_data.csv") &&
            checkouts.create(path, "tesk_data.csv")) {
            raise(SIGTERM);
        }
        // Reached only if the setup failed or the signal did not end the child; the normal exit
        // then fails the parent's status check.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_TRUE(root.names().empty());
}

}  // namespace
