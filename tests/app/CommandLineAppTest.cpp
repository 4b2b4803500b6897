// The program's arguments from outside: --help, --version and a bad argument end at once,
// before any window opens.
#include "ToolRun.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLineApp, HelpVersionAndBadArgumentsEndBeforeAWindow) {
    const ToolRun help = runTool(SATELLITES_EXE, {"--help"});
    EXPECT_EQ(help.status, 0);
    // Position 0 means the output starts with the usage line. Whatever follows it is left open,
    // and a missing line gives npos, which fails as well.
    EXPECT_EQ(help.out.find("Usage: satellites [--data DIR] [--select USER] [--view SPEC] [--size WxH] "
                            "[--screenshot FILE.png [--scale N]]\n"),
              0u)
        << help.out;

    const ToolRun version = runTool(SATELLITES_EXE, {"--version"});
    EXPECT_EQ(version.status, 0);
    // Only the program name and the space are fixed, so a new version number keeps this passing.
    EXPECT_EQ(version.out.find("satellites "), 0u) << version.out;

    // Each row pairs the arguments with the whole of the expected stderr. In the row with --scale
    // 2 the number is within 1 to 4, so what is refused is its use without --screenshot.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--dat", "/tmp"}, "satellites: unknown argument \"--dat\"\nTry 'satellites --help'.\n"},
        {{"--data"}, "satellites: --data needs a folder\nTry 'satellites --help'.\n"},
        {{"--data", "/no/such/folder"}, "satellites: --data: no folder /no/such/folder\nTry 'satellites --help'.\n"},
        {{"--select", "x"}, "satellites: --select: x is not a user id (a whole number)\nTry 'satellites --help'.\n"},
        {{"--screenshot"}, "satellites: --screenshot needs a file name\nTry 'satellites --help'.\n"},
        {{"--screenshot", "a.png", "--scale", "8"}, "satellites: --scale: 8 is not 1, 2, 3 or 4\nTry 'satellites --help'.\n"},
        {{"--scale", "2"},
         "satellites: --scale works with --screenshot only (the window keeps one pixel per pixel)\n"
         "Try 'satellites --help'.\n"},
        {{"--size", "50x50"},
         "satellites: --size: 50x50 is out of bounds (WxH, each side a whole number from 100 to 4096)\n"
         "Try 'satellites --help'.\n"},
        {{"--view", "target=0,0,0:orientation=0,0,0,1:position=0,0"},
         "satellites: --view: position: 2 numbers, 3 needed\nTry 'satellites --help'.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // No display at all: a usage error must not need one.
        const ToolRun run = runTool("/usr/bin/env", [&] {
            // env drops DISPLAY and then runs the program in its own place, so the status and
            // output are the program's. Its own options must come first: the row {"--data"}
            // becomes env -u DISPLAY, the program, --data.
            std::vector<std::string> args = {"-u", "DISPLAY", SATELLITES_EXE};
            args.insert(args.end(), c.args.begin(), c.args.end());
            return args;
        }());
        // env reports a program it cannot run as 126 or 127, so a failed launch cannot pass for a
        // usage error.
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
