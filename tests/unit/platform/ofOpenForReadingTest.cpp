#include "ofOpenForReading.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>  // Required for: read(), close()

#include <vector>

namespace {

std::string readAll(int fd) {
    std::string bytes;
    char buffer[64];
    for (int n; (n = int(read(fd, buffer, sizeof(buffer)))) > 0;) {
        bytes.append(buffer, std::size_t(n));
    }
    return bytes;
}

// Every byte as it is in the file: no line end translated, no end at a Control-Z or a NUL.
TEST(ofOpenForReading, ReadsTheBytesAsTheyAreUnderAUtf8Name) {
    TempFolder temp;
    const std::string bytes = std::string("a\r\nb\nc\x1a" "d\0e\r", 11);
    const std::string path = temp.write("tésk €.csv", bytes);

    const int fd = ofOpenForReading(path);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(bytes, readAll(fd));
    close(fd);
    EXPECT_EQ(-1, ofOpenForReading(temp.file("missing.csv")));
}

// A screenshot written over an older one: the rename replaces it (Windows' own rename refuses).
TEST(ofReplaceFile, ReplacesAnExistingFileUnderAUtf8Name) {
    TempFolder temp;
    const std::string target = temp.write("shöt.png", "old");
    const std::string aside = temp.write(".shöt.png.partial", "new");
    ASSERT_TRUE(ofReplaceFile(aside, target));
    EXPECT_EQ("new", temp.read("shöt.png"));
    EXPECT_EQ(std::vector<std::string>{"shöt.png"}, temp.names());
    EXPECT_FALSE(ofReplaceFile(aside, target));
}

}  // namespace
