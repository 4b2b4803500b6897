#include "OutputFolder.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {

// --out with backslashes (and a drive letter, as the system's temporary folder has one): every
// missing folder on the way is made, and a failed run removes them all.
TEST(OutputFolder, BackslashedPathsAreMadeAndRemovedFolderByFolder) {
    TempFolder temp;
    std::string path = temp.path + "\\ä\\b\\c";
    ASSERT_NE(std::string::npos, path.find(':'));
    OutputFolder folder;
    std::string error;
    ASSERT_TRUE(folder.create(path, error)) << error;
    EXPECT_TRUE(temp.exists("ä/b/c"));
    folder.removeCreated();
    EXPECT_EQ(std::vector<std::string>{}, temp.names());
}

}  // namespace
