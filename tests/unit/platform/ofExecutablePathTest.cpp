/*
 * Checks both platform calls against Poco's view of the system: the program's path must be
 * absolute, free of backslashes and name a real file, and changing folder must follow a UTF-8 name
 * or, on failure, leave the current folder as it was.
 */
#include "ofExecutablePath.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <Poco/File.h>
#include <Poco/Path.h>

namespace {

TEST(ofGetExecutablePath, NamesThisProgramWithForwardSlashes) {
    std::string path;
    ASSERT_TRUE(ofGetExecutablePath(path));
    EXPECT_EQ(std::string::npos, path.find('\\')) << path;
    const Poco::Path parsed(path);
    EXPECT_TRUE(parsed.isAbsolute()) << path;
    EXPECT_TRUE(parsed.getBaseName() == "unit_tests") << path;
    EXPECT_TRUE(Poco::File(path).isFile()) << path;
}

// A folder whose name is not ASCII (and beyond any single-byte code page) is entered as named.
TEST(ofChangeWorkingDirectory, EntersFoldersByTheirUtf8Names) {
    TempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    const std::string folder = temp.file("Données ü 日本");
    ASSERT_TRUE(Poco::File(folder).createDirectory());
    const std::string before = Poco::Path::current();

    ASSERT_TRUE(ofChangeWorkingDirectory(folder));
    const std::string now = Poco::Path::current();
    // Goes back before comparing, because the working directory belongs to the whole process and
    // later tests share it.
    ASSERT_TRUE(ofChangeWorkingDirectory(before));

    EXPECT_EQ(Poco::Path(folder).makeDirectory().toString(), Poco::Path(now).makeDirectory().toString());
    EXPECT_FALSE(ofChangeWorkingDirectory(temp.file("missing")));
    EXPECT_EQ(before, Poco::Path::current());
}

}  // namespace
