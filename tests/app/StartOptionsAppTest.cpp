// The program's start options seen from outside: --select starts with a user selected exactly as
// a click selects it (aimed at the system when the start view misses it), --screenshot saves the
// first complete frame and ends the run, and what they do when the user or the file is wrong.
#include "AppHarness.h"
#include "SceneColours.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Three users of 12 queries, about a hundred units in front of the start camera, left, middle
// and right on the screen; two checkouts match the first and the second user.
std::string threeUsers() {
    std::ostringstream out;
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 12; ++i) out << 100 * (k + 1) << ",q" << i << "," << 12 * k - 13 + i % 3 << "," << 140 + i % 2 << "\n";
    return out.str();
}
const char* const twoMatches = "First match,-13,140\nSecond match,0,141\n";

// A run that is to end by itself: its exit, with the program's standard error on failure.
AppHarness::Exit runToExit(AppHarness& app) {
    EXPECT_TRUE(app.start()) << app.lastError();
    const AppHarness::Exit exit = app.waitForExit();
    EXPECT_TRUE(exit.exited) << app.stderrText();
    return exit;
}

TEST(StartOptionsApp, SelectShowsWhatAClickShowsAndTheScreenshotIsThatFrame) {
    const auto tables = [] { return AppHarness::Options().withTables(threeUsers(), twoMatches); };

    // A click near the window's middle; which system it picks is read from its output.
    AppHarness::Image start, clicked;
    int k = -1;
    {
        AppHarness app(tables());
        ASSERT_TRUE(app.startAndLoad()) << app.lastError();
        start = app.steadyScreenshot();
        ASSERT_TRUE(start.valid()) << "the picture kept changing";
        ASSERT_TRUE(app.moveMouse(385, 540));
        ASSERT_TRUE(app.click(AppHarness::Left));
        ASSERT_TRUE(app.waitForStdout("Index clicked: ")) << app.stdoutText();
        const std::string out = app.stdoutText();
        k = std::atoi(out.c_str() + out.find("Index clicked: ") + 15);
        clicked = app.steadyScreenshot();
        app.quitWithEscape();
    }
    ASSERT_TRUE(k >= 0 && k < 3) << k;
    ASSERT_GT(clicked.differingPixels(start), 1000) << "the selection shows";
    const std::string user = std::to_string(100 * (k + 1));

    // The same user selected from the start: the same picture, and no press reported.
    {
        AppHarness app(tables().withArguments({"--select", user}));
        ASSERT_TRUE(app.startAndLoad()) << app.lastError();
        EXPECT_EQ(app.steadyScreenshot().differingPixels(clicked), 0);
        EXPECT_EQ(app.countInStdout("Index clicked: "), 0) << app.stdoutText();
        app.quitWithEscape();
    }

    // The saved frames, with and without the selection, equal the window grabs of those views.
    // The file name is relative: it is written where the program was started.
    const std::pair<std::vector<std::string>, const AppHarness::Image*> runs[] = {
        {{"--screenshot", "shot.png"}, &start},
        {{"--select", user, "--screenshot", "shot.png"}, &clicked},
    };
    for (const auto& [arguments, grab] : runs) {
        SCOPED_TRACE(arguments.size() == 2 ? "plain" : "selected");
        AppHarness app(tables().withArguments(arguments));
        EXPECT_EQ(runToExit(app).status, 0) << app.stderrText();
        const AppHarness::Image shot = AppHarness::readPng(app.root() + "/shot.png");
        EXPECT_EQ(shot.width, 770);
        EXPECT_EQ(shot.height, 1085);
        EXPECT_EQ(shot.differingPixels(*grab), 0);
    }
}

TEST(StartOptionsApp, SelectAimsTheStartViewAtASystemItDoesNotShow) {
    // User 1 right of the origin, in view; user 2 six hundred units to the right, out of it.
    std::ostringstream queries;
    for (int i = 0; i < 12; ++i) queries << "1,a," << 100 + i % 3 << "," << i % 2 << "\n";
    for (int i = 0; i < 60; ++i) queries << "2,b," << 300 + i % 20 << "," << i % 24 << "\n";
    const auto tables = [&] { return AppHarness::Options().withTables(queries.str(), "Far,305,5\n"); };

    AppHarness plainRun(tables().withArguments({"--screenshot", "shot.png"}));
    ASSERT_EQ(runToExit(plainRun).status, 0);
    const AppHarness::Image plain = AppHarness::readPng(plainRun.root() + "/shot.png");
    AppHarness aimedRun(tables().withArguments({"--select", "2", "--screenshot", "shot.png"}));
    ASSERT_EQ(runToExit(aimedRun).status, 0);
    const AppHarness::Image aimed = AppHarness::readPng(aimedRun.root() + "/shot.png");
    ASSERT_TRUE(plain.valid() && aimed.valid());

    // The aimed view has the system's centre in the window's middle: its grey sphere there, where
    // the plain view has none.
    const auto grey = [](const AppHarness::Rgb& p) {
        return std::abs(p.r - 100) <= 25 && std::abs(p.g - 100) <= 25 && std::abs(p.b - 100) <= 25;
    };
    EXPECT_EQ(plain.countIn(345, 502, 425, 582, grey), 0);
    EXPECT_GT(aimed.countIn(345, 502, 425, 582, grey), 20);
    // Its ring, edge-on in this view: a red line through the centre, out to twice the largest
    // satellite distance (some 140 pixels) on either side and no further, since system 2 is the
    // last and its chain line comes from the left.
    EXPECT_GT(aimed.countIn(410, 537, 520, 548, chainHue), 100);
    EXPECT_EQ(aimed.countIn(540, 537, 640, 548, chainHue), 0);
    // The query list (top left) names user 2's queries only in the aimed run.
    const auto ink = [](const AppHarness::Rgb& p) { return p.r < 200; };
    EXPECT_EQ(plain.countIn(0, 0, 200, 100, ink), 0);
    EXPECT_GT(aimed.countIn(0, 0, 200, 100, ink), 20);

    // The window shows that view too, and keeps it.
    AppHarness app(tables().withArguments({"--select", "2"}));
    ASSERT_TRUE(app.startAndLoad()) << app.lastError();
    EXPECT_EQ(app.steadyScreenshot().differingPixels(aimed), 0);
    app.quitWithEscape();
}

TEST(StartOptionsApp, AWrongUserOrAnUnwritableFileEndsTheRunWithItsStatusAndMessage) {
    // User 7 has a system; user 8 only five queries.
    std::ostringstream queries;
    for (int i = 0; i < 12; ++i) queries << "7,q," << i % 3 << "," << i % 2 << "\n";
    for (int i = 0; i < 5; ++i) queries << "8,q," << i % 3 << "," << i % 2 << "\n";
    const std::string usageHint = "\nTry 'satellites --help'.\n";
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string message;  // (relative to the run's root where it names a file)
    } cases[] = {
        {{"--select", "9", "--screenshot", "shot.png"}, 2, "satellites: --select: no user 9 in the query table" + usageHint},
        {{"--select", "8", "--screenshot", "shot.png"}, 2,
         "satellites: --select: user 8 has no system (no run of 10 or more queries in a row)" + usageHint},
        {{"--screenshot", "no/such/folder/shot.png"}, 1,
         "[ error ] ofSavePng: couldn't write {root}/no/such/folder/shot.png: No such file or directory\n"},
        {{"--select", "7", "--screenshot", "."}, 1, "[ error ] ofSavePng: couldn't write {root}/.: Is a directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[1]);
        AppHarness app(AppHarness::Options().withTables(queries.str(), "").withArguments(c.arguments));
        const AppHarness::Exit exit = runToExit(app);
        EXPECT_EQ(exit.status, c.status);
        std::string message = c.message;
        if (message.find("{root}") != std::string::npos) message.replace(message.find("{root}"), 6, app.root());
        EXPECT_NE(app.stderrText().find(message), std::string::npos) << app.stderrText();
        EXPECT_EQ(app.countInStdout("Index clicked: "), 0);
        EXPECT_FALSE(AppHarness::readPng(app.root() + "/shot.png").valid()) << "no picture is left behind";
    }
}

// The query table is a named pipe: set-up waits in it until the test writes the table, which it
// does only after a SIGTERM. The frame loop then ends before its first frame.
TEST(StartOptionsApp, ARunEndedBeforeItsFirstCompleteFrameSaysTheScreenshotWasNotWritten) {
    AppHarness app(AppHarness::Options()
                       .withDataFolder(SATELLITES_SOURCE_DIR "/data")
                       .withQueryTableAsPipe()
                       .withArguments({"--screenshot", "shot.png"}));
    ASSERT_TRUE(app.start()) << app.lastError();
    ASSERT_TRUE(app.waitForStdout("filePath: varo_data.csv")) << app.stdoutText();
    ASSERT_TRUE(app.sendSignal(SIGTERM));
    std::ofstream(app.dataFolder() + "/varo_data.csv") << "1,q,0,0\n";

    const AppHarness::Exit exit = app.waitForExit();
    EXPECT_TRUE(exit.exited);
    EXPECT_EQ(exit.status, 1);
    EXPECT_NE(app.stderrText().find("satellites: the window closed before its first complete frame; " + app.root() +
                                    "/shot.png not written\n"),
              std::string::npos)
        << app.stderrText();
    EXPECT_FALSE(AppHarness::readPng(app.root() + "/shot.png").valid());
}

}  // namespace
