#include "Progress.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {

// What a progress line counts toward: the files' sizes; missing files and folders count nothing.
TEST(Progress, TotalBytesAddsTheFilesThatAreThere) {
    TempFolder temp;
    const std::vector<std::string> inputs = {temp.write("ä.csv", std::string(1000, 'x')),
                                             temp.write("b.csv.gz", std::string(24, 'y')),
                                             temp.file("missing.csv"), temp.path};
    EXPECT_EQ(1024, totalBytes(inputs));
    EXPECT_EQ(0, totalBytes({}));
}

}  // namespace
