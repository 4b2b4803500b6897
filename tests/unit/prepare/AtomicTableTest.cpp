#include "AtomicTable.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <Poco/DirectoryIterator.h>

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
    table.write("dropped\n");
    ASSERT_TRUE(table.restart());
    table.write("kept\n");
    ASSERT_TRUE(table.commit()) << table.error();
    EXPECT_EQ(folder.read("t.csv"), "kept\n");
    EXPECT_EQ(filesIn(folder.path), 1);
}

TEST(AtomicTable, AFolderThatCannotBeWrittenIsAnError) {
    AtomicTable table;
    EXPECT_FALSE(table.create("/nonexistent-folder-for-this-test", "t.csv"));
    EXPECT_NE(table.error().find("cannot create a file in /nonexistent-folder-for-this-test"), std::string::npos);
}

}  // namespace
