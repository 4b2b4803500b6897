#include "CommandLine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

CommandLine parse(std::vector<const char*> args, const std::string& cwd = "/") {
    args.insert(args.begin(), "satellites");
    return parseCommandLine(int(args.size()), args.data(), cwd);
}

TEST(CommandLine, WithoutArgumentsTheProgramRunsOnItsDataFolder) {
    const CommandLine c = parse({});
    EXPECT_EQ(c.action, CommandLine::Action::Run);
    EXPECT_EQ(c.dataFolder, "");
}

TEST(CommandLine, DataFolderIsMadeAbsoluteAgainstTheStartingDirectory) {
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
        EXPECT_EQ(parsed.dataFolder, folder + "/");
    }
    rmdir(folder.c_str());
}

TEST(CommandLine, HelpVersionAndUsageErrors) {
    EXPECT_EQ(parse({"--help"}).action, CommandLine::Action::Help);
    EXPECT_EQ(parse({"--version"}).action, CommandLine::Action::Version);
    const struct {
        std::vector<const char*> args;
        const char* error;
    } cases[] = {
        {{"--bogus"}, "unknown argument \"--bogus\""},
        {{"data"}, "unknown argument \"data\""},
        {{"--data"}, "--data needs a folder"},
        {{"--data", ""}, "--data needs a folder"},
        {{"--data", "/no/such/folder"}, "--data: no folder /no/such/folder"},
        {{"--data", "/etc/hostname"}, "--data: no folder /etc/hostname"},
        {{"--data", "/tmp", "--data", "/tmp"}, "--data given twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const CommandLine parsed = parse(c.args);
        EXPECT_EQ(parsed.action, CommandLine::Action::UsageError);
        EXPECT_EQ(parsed.error, c.error);
    }
}

}  // namespace
