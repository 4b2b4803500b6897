/*
 * Checks how command-line arguments become a CommandLine: which action it carries, how paths are
 * made absolute, and the exact message for input that is refused. The tests call the local parse
 * helper, which hands parseArguments a starting directory chosen by the test, so results don't
 * depend on where the test program runs. Refused inputs are listed as pairs of arguments and
 * message for expectUsageErrors.
 */
#include "CommandLine.h"
#include "ParsedArguments.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// The vector holds bare pointers, so the strings behind them must outlive the call, as c.arg does
// in the table below.
CommandLine parse(std::vector<const char*> args, const std::string& cwd = "/") {
    return parseArguments(std::move(args), cwd);
}

TEST(CommandLine, WithoutArgumentsTheProgramRunsOnItsDataFolder) {
    const CommandLine c = parse({});
    EXPECT_EQ(c.action, CommandLine::Action::Run);
    EXPECT_EQ(c.dataFolder, "");
}

TEST(CommandLine, DataFolderIsMadeAbsoluteAgainstTheStartingDirectory) {
    // mkdtemp writes the unique name over the six X's, so this must be a writable array. The
    // folder has to exist, since --data refuses a missing one.
    char pattern[] = "/tmp/satellites-cmdline-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const std::string parent = folder.substr(0, folder.rfind('/'));
    const std::string name = folder.substr(folder.rfind('/') + 1);
    const struct {
        const char* name;
        std::string arg;
        std::string cwd;
    } cases[] = {
        {"absolute", folder, "/"},
        {"relative", name, parent},
        {"relative with a trailing slash", name + "/", parent},
        {"starting directory with a trailing slash", name, parent + "/"},
        {"dot segments", "./" + name + "/../" + name, parent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine parsed = parse({"--data", c.arg.c_str()}, c.cwd);
        EXPECT_EQ(parsed.action, CommandLine::Action::Run) << parsed.error;
        // One expected value serves all rows: "./N/../N" started in /tmp must give /tmp/N/, with
        // exactly one slash at the end.
        EXPECT_EQ(parsed.dataFolder, folder + "/");
    }
    // Reached even after a failed row, because the loop uses EXPECT and not ASSERT.
    rmdir(folder.c_str());
}

TEST(CommandLine, SelectTakesAWholeNumberAndTheScreenshotFileIsMadeAbsolute) {
    // The minus sign must not make "-42" look like an option.
    const CommandLine c = parse({"--screenshot", "shots/../out.png", "--select", "-42"}, "/home/someone");
    EXPECT_EQ(c.action, CommandLine::Action::Run) << c.error;
    EXPECT_EQ(c.selectUser, -42);
    EXPECT_EQ(c.screenshotFile, "/home/someone/out.png");

    const CommandLine plain = parse({"--data", "/tmp"});
    // An optional keeps "no user chosen" apart from user id 0.
    EXPECT_FALSE(plain.selectUser.has_value());
    EXPECT_EQ(plain.screenshotFile, "");
    EXPECT_EQ(parse({"--screenshot", "/srv/figure.png"}).screenshotFile, "/srv/figure.png");
}

TEST(CommandLine, HelpVersionAndUsageErrors) {
    EXPECT_EQ(parse({"--help"}).action, CommandLine::Action::Help);
    EXPECT_EQ(parse({"--version"}).action, CommandLine::Action::Version);
    // 2147483648 is one more than a 32-bit int holds.
    expectUsageErrors({
        {{"--bogus"}, "unknown argument \"--bogus\""},
        {{"data"}, "unknown argument \"data\""},
        {{"--data"}, "--data needs a folder"},
        {{"--data", ""}, "--data needs a folder"},
        {{"--data", "/no/such/folder"}, "--data: no folder /no/such/folder"},
        {{"--data", "/etc/hostname"}, "--data: no folder /etc/hostname"},
        {{"--data", "/tmp", "--data", "/tmp"}, "--data given twice"},
        {{"--select"}, "--select needs a user id"},
        {{"--select", ""}, "--select needs a user id"},
        {{"--select", "12a"}, "--select: 12a is not a user id (a whole number)"},
        {{"--select", "+12"}, "--select: +12 is not a user id (a whole number)"},
        {{"--select", " 12"}, "--select:  12 is not a user id (a whole number)"},
        {{"--select", "2147483648"}, "--select: 2147483648 is not a user id (a whole number)"},
        {{"--select", "1", "--select", "2"}, "--select given twice"},
        {{"--screenshot"}, "--screenshot needs a file name"},
        {{"--screenshot", "a.png", "--screenshot", "b.png"}, "--screenshot given twice"},
    });
}

}  // namespace
