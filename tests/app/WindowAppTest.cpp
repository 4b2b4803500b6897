// The program's window, input delivery and ways of ending, seen from outside the process.
#include "AppHarness.h"
#include "ProbeApp.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>

namespace {

AppHarness::Options productOptions() {
    return AppHarness::Options().withDataFolder(SATELLITES_SOURCE_DIR "/data");
}

// Starts `app` and waits until its window is up and (for the probe) its first frame is drawn.
void startAndWait(AppHarness& app, bool probe) {
    ASSERT_TRUE(app.start()) << app.lastError();
    ASSERT_TRUE(app.waitForWindow()) << app.lastError() << "\nstderr:\n" << app.stderrText();
    if (probe) {
        ASSERT_TRUE(app.waitForStdout("probe frame 2\n")) << app.stdoutText();
    }
}

void expectCleanExit(AppHarness& app) {
    AppHarness::Exit exit = app.waitForExit();
    EXPECT_FALSE(exit.timedOut) << "still running";
    EXPECT_TRUE(exit.exited) << "killed by signal " << exit.signal;
    EXPECT_EQ(exit.status, 0);
}

TEST(WindowApp, OpensItsUntitledWindowClearsItAndClosesOnEscape) {
    AppHarness app(productOptions());
    startAndWait(app, false);

    AppHarness::Geometry g = app.geometry();
    ASSERT_TRUE(g.valid);
    EXPECT_EQ(g.width, 770);
    EXPECT_EQ(g.height, 1085);
    EXPECT_EQ(app.windowName(), "");

    // Frames keep coming: the corners show the application's clear colour, not the toolkit's
    // grey background or an undrawn window.
    AppHarness::Image shot;
    ASSERT_TRUE(AppHarness::waitUntil(
        [&] {
            shot = app.screenshot();
            return shot.valid() && shot.pixel(2, 2) == AppHarness::Rgb{255, 255, 250};
        },
        20));
    EXPECT_EQ(shot.width, 770);
    EXPECT_EQ(shot.height, 1085);
    EXPECT_EQ(shot.pixel(767, 1082), (AppHarness::Rgb{255, 255, 250}));

    ASSERT_TRUE(app.key("Escape"));
    expectCleanExit(app);
    EXPECT_EQ(app.stderrText(), "");
}

// A start that ends without a window with a GL context logs why and ends with status 1, so that
// a script or a launcher sees the failure; no set-up runs.
TEST(WindowApp, AStartWithoutAGLWindowEndsWithStatusOne) {
    const char* inherited = std::getenv("LD_PRELOAD");
    const std::string eglFirst = std::string(SATELLITES_EGL_PRELOAD) + (inherited ? std::string(":") + inherited : "");
    const struct {
        const char* name;
        AppHarness::Options options;
        const char* logLine;
    } rows[] = {
        {"a display without GLX", productOptions().withXServerArguments({"-extension", "GLX"}),
         "[ error ] ofAppGLFWWindow: couldn't create window\n"},
        {"a context GLEW cannot load", productOptions().withEnvironment("LD_PRELOAD", eglFirst),
         "[ error ] ofAppRunner: couldn't init GLEW: "},
        // The tables are read while the window opens: a read that never ends must not keep a
        // failed start from ending.
        {"a display without GLX and a query table nobody writes",
         productOptions().withQueryTableAsPipe().withXServerArguments({"-extension", "GLX"}),
         "[ error ] ofAppGLFWWindow: couldn't create window\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AppHarness app(row.options);
        ASSERT_TRUE(app.start()) << app.lastError();
        const AppHarness::Exit exit = app.waitForExit();
        EXPECT_FALSE(exit.timedOut) << "still running";
        EXPECT_TRUE(exit.exited && exit.status == 1)
            << "exited " << exit.exited << " status " << exit.status << " signal " << exit.signal;
        EXPECT_EQ(app.countInStderr(row.logLine), 1) << app.stderrText();
        EXPECT_EQ(app.stdoutText(), "");
    }
}

// Whether the process has a handler for `signum` in place, from the kernel's own record.
bool catches(pid_t pid, int signum) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) == 0) {
            return (std::stoull(line.substr(7), nullptr, 16) >> (signum - 1)) & 1;
        }
    }
    return false;
}

TEST(WindowApp, ProductEndsWithStatusZeroOnSigterm) {
    // The signal goes as soon as the program handles it, wherever its start-up has got to.
    AppHarness app(productOptions());
    ASSERT_TRUE(app.start()) << app.lastError();
    ASSERT_TRUE(AppHarness::waitUntil([&] { return catches(app.pid(), SIGTERM); }, 30));
    ASSERT_TRUE(app.sendSignal(SIGTERM));
    expectCleanExit(app);
}

// A first SIGTERM during set-up ends the program at once with status 0, whatever the loading is
// doing: still reading a table that keeps coming (a load far from its end), or blocked on a pipe
// that nobody writes. The loading is left behind, so neither count line is printed.
TEST(WindowApp, ASigtermDuringSetUpEndsAtOnceWithStatusZeroWhateverTheLoadingIsDoing) {
    const auto oldPipeAction = std::signal(SIGPIPE, SIG_IGN);
    for (const bool written : {true, false}) {
        SCOPED_TRACE(written ? "a query table that keeps coming" : "a query table nobody writes");
        AppHarness app(
            AppHarness::Options().withDataFolder(SATELLITES_SOURCE_DIR "/data").withQueryTableAsPipe());
        ASSERT_TRUE(app.start()) << app.lastError();
        // Set-up has begun once the loading's held notices come out.
        ASSERT_TRUE(app.waitForStdout("filePath: varo_data.csv")) << app.stdoutText();

        std::atomic<bool> writing{written};
        std::thread writer;
        if (written) {
            // Without a reader an open for writing fails at once instead of blocking.
            const std::string pipe = app.dataFolder() + "/varo_data.csv";
            int fd = -1;
            ASSERT_TRUE(AppHarness::waitUntil([&] { return (fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; }, 30));
            ASSERT_EQ(fcntl(fd, F_SETFL, 0), 0);
            std::string rows;
            for (int i = 0; i < 1000; ++i) rows += "7,a query that never ends,3,4\n";
            ASSERT_EQ(write(fd, rows.data(), rows.size()), ssize_t(rows.size()));  // the reading is under way
            writer = std::thread([fd, rows, &writing] {
                // Until the reader is gone (its end shows as EPIPE, SIGPIPE ignored) or the test ends.
                while (writing && write(fd, rows.data(), rows.size()) > 0) {
                }
                close(fd);
            });
        }
        ASSERT_TRUE(app.sendSignal(SIGTERM));
        expectCleanExit(app);
        writing = false;
        if (writer.joinable()) writer.join();
        EXPECT_EQ(app.countInStdout(" systems\n"), 0) << app.stdoutText();
        EXPECT_EQ(app.countInStdout(" pillars\n"), 0) << app.stdoutText();
    }
    std::signal(SIGPIPE, oldPipeAction);
}

// Every way of ending runs the exit sequence once, from the main thread, and ends with status 0.
struct Ending {
    const char* name;
    int signal;  // 0: not a signal
    bool escape;
    friend std::ostream& operator<<(std::ostream& out, const Ending& e) { return out << e.name; }
};

class WindowAppEnding : public ::testing::TestWithParam<Ending> {};

TEST_P(WindowAppEnding, DeliversTheExitEventOnceAndEndsWithStatusZero) {
    const Ending& ending = GetParam();
    AppHarness app(probeOptions());
    startAndWait(app, true);
    if (ending.signal != 0) {
        ASSERT_TRUE(app.sendSignal(ending.signal));
    } else if (ending.escape) {
        ASSERT_TRUE(app.key("Escape"));
    } else {
        ASSERT_TRUE(app.closeWindow());
    }
    expectCleanExit(app);
    EXPECT_EQ(app.countInStdout("probe exit\n"), 1) << app.stdoutText();
    EXPECT_EQ(app.stderrText(), "");
}

INSTANTIATE_TEST_SUITE_P(Endings, WindowAppEnding,
                         ::testing::Values(Ending{"Escape", 0, true}, Ending{"CloseButton", 0, false},
                                           Ending{"Sigterm", SIGTERM, false}, Ending{"Sigint", SIGINT, false},
                                           Ending{"Sighup", SIGHUP, false}, Ending{"Sigquit", SIGQUIT, false},
                                           Ending{"Sigabrt", SIGABRT, false}),
                         [](const ::testing::TestParamInfo<Ending>& info) { return info.param.name; });

TEST(WindowApp, CursorStaysHiddenUntilThePointerMovesWithoutAButton) {
    AppHarness app(probeOptions());
    startAndWait(app, true);
    EXPECT_EQ(app.countInStdout("probe cursor hidden\n"), 1) << app.stdoutText();

    // A drag is not a move: the cursor stays hidden through it.
    ASSERT_TRUE(app.mouseDown(AppHarness::Left));
    ASSERT_TRUE(app.moveMouse(200, 300));
    ASSERT_TRUE(app.waitForStdout("probe mouseDragged 200 300 0 ")) << app.stdoutText();
    ASSERT_TRUE(app.mouseUp(AppHarness::Left));
    ASSERT_TRUE(app.waitForStdout("probe update buttons=000 keys=0 ", 30, 2)) << app.stdoutText();
    EXPECT_EQ(app.countInStdout("probe cursor normal\n"), 0) << app.stdoutText();

    // The first plain move shows it for the rest of the run.
    ASSERT_TRUE(app.moveMouse(210, 310));
    ASSERT_TRUE(app.waitForStdout("probe cursor normal\n")) << app.stdoutText();
    ASSERT_TRUE(app.click(AppHarness::Left));
    ASSERT_TRUE(app.moveMouse(220, 320));
    ASSERT_TRUE(app.waitForStdout("probe mouseMoved 220 320 ")) << app.stdoutText();
    // Two more frames: an update has run after the move.
    ASSERT_TRUE(app.waitForStdout("probe frame ", 30, app.countInStdout("probe frame ") + 2));
    EXPECT_EQ(app.countInStdout("probe cursor hidden\n"), 1) << app.stdoutText();
    EXPECT_EQ(app.countInStdout("probe cursor normal\n"), 1) << app.stdoutText();

    ASSERT_TRUE(app.key("Escape"));
    expectCleanExit(app);
}

// No motion reaches the program while the pointer rests: not at start (Xvfb puts the pointer in
// the middle of its screen, over the window, before the window exists), and not when the window
// moves under it. A press must still arrive where the pointer is.
TEST(WindowApp, APressWithoutMotionArrivesWhereThePointerRests) {
    AppHarness app(probeOptions());
    startAndWait(app, true);
    const AppHarness::Point pointer = app.pointer();
    AppHarness::Geometry g = app.geometry();
    ASSERT_TRUE(pointer.valid && g.valid);

    const struct {
        const char* when;
        int windowX, windowY;
    } rows[] = {{"at start", g.x, g.y}, {"after the window moved", g.x - 100, g.y - 50}};
    int presses = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.when);
        // (A move to where the window already is would never be seen to complete.)
        if (row.windowX != g.x || row.windowY != g.y) {
            ASSERT_TRUE(app.moveWindow(row.windowX, row.windowY));
        }
        g = app.geometry();
        ASSERT_TRUE(g.valid);
        ASSERT_EQ(g.x, row.windowX);
        const int x = pointer.x - g.x, y = pointer.y - g.y;
        ASSERT_TRUE(x > 0 && x < g.width && y > 0 && y < g.height) << x << "," << y;
        const std::string at = std::to_string(x) + " " + std::to_string(y) + " 0 mouse=" + std::to_string(x) + "," +
                               std::to_string(y);

        ASSERT_TRUE(app.click(AppHarness::Left));
        ++presses;
        ASSERT_TRUE(app.waitForStdout("probe mouseReleased", 30, presses)) << app.stdoutText();
        EXPECT_EQ(app.countInStdout("probe mousePressed " + at + " held=1\n"), 1) << app.stdoutText();
        EXPECT_EQ(app.countInStdout("probe mouseReleased " + at + " held=0\n"), 1) << app.stdoutText();
    }
    EXPECT_EQ(app.countInStdout("probe mouseMoved"), 0) << "a motion was reported: " << app.stdoutText();
    ASSERT_TRUE(app.key("Escape"));
    expectCleanExit(app);
}

// Waits until no frame has been drawn for a fifth of a second; false when frames kept coming.
bool framesStop(AppHarness& app) {
    for (int tries = 0; tries < 50; ++tries) {
        const int before = app.countInStdout("probe frame ");
        AppHarness::sleepSeconds(0.2);
        if (app.countInStdout("probe frame ") == before) return true;
    }
    return false;
}

// A window nobody sees (unmapped, as a minimised one is) draws nothing until it is shown again,
// and a termination signal still ends the program while it waits.
TEST(WindowApp, AHiddenWindowDrawsNothingUntilShownAndStillEndsOnASignal) {
    AppHarness app(probeOptions());
    startAndWait(app, true);

    ASSERT_TRUE(app.hideWindow());
    ASSERT_TRUE(framesStop(app)) << "frames kept coming while hidden";
    const int hiddenFrames = app.countInStdout("probe frame ");
    AppHarness::sleepSeconds(0.5);
    EXPECT_EQ(app.countInStdout("probe frame "), hiddenFrames);

    ASSERT_TRUE(app.showWindow());
    ASSERT_TRUE(app.waitForStdout("probe frame ", 30, hiddenFrames + 2)) << "no frame once shown again";

    ASSERT_TRUE(app.hideWindow());
    ASSERT_TRUE(framesStop(app)) << "frames kept coming while hidden";
    ASSERT_TRUE(app.sendSignal(SIGTERM));
    const AppHarness::Exit exit = app.waitForExit();
    EXPECT_TRUE(exit.exited && exit.status == 0)
        << "exited " << exit.exited << " status " << exit.status << " timed out " << exit.timedOut;
    EXPECT_EQ(app.countInStdout("probe exit\n"), 1) << app.stdoutText();
}

TEST(WindowApp, PressesArriveWithThePointerAndHeldStateReachesTheNextUpdate) {
    AppHarness app(probeOptions());
    startAndWait(app, true);

    ASSERT_TRUE(app.moveMouse(120, 340));
    ASSERT_TRUE(app.waitForStdout("probe mouseMoved 120 340 mouse=120,340\n")) << app.stdoutText();

    ASSERT_TRUE(app.mouseDown(AppHarness::Left));
    ASSERT_TRUE(app.waitForStdout("probe mousePressed 120 340 0 mouse=120,340 held=1\n")) << app.stdoutText();
    ASSERT_TRUE(app.waitForStdout("probe update buttons=100 ")) << app.stdoutText();

    // Motion with the button held is a drag, not a move.
    ASSERT_TRUE(app.moveMouse(150, 360));
    ASSERT_TRUE(app.waitForStdout("probe mouseDragged 150 360 0 mouse=150,360 held=1\n")) << app.stdoutText();
    EXPECT_EQ(app.countInStdout("probe mouseMoved 150 360"), 0);

    ASSERT_TRUE(app.mouseUp(AppHarness::Left));
    ASSERT_TRUE(app.waitForStdout("probe mouseReleased 150 360 0 mouse=150,360 held=0\n")) << app.stdoutText();
    ASSERT_TRUE(app.waitForStdout("probe update buttons=000 keys=0 ", 30, 2)) << app.stdoutText();

    // The M key is held as 109.
    ASSERT_TRUE(app.keyDown("m"));
    ASSERT_TRUE(app.waitForStdout("probe keyPressed 109\n")) << app.stdoutText();
    ASSERT_TRUE(app.waitForStdout("probe update buttons=000 keys=1 m=1 ")) << app.stdoutText();
    ASSERT_TRUE(app.keyUp("m"));
    ASSERT_TRUE(app.waitForStdout("probe keyReleased 109\n")) << app.stdoutText();

    // Control-click: Left Control is held as 768 then 769, and the left button arrives as right.
    ASSERT_TRUE(app.keyDown("Control_L"));
    ASSERT_TRUE(app.waitForStdout("probe update buttons=000 keys=1 m=0 ctrl=1 lctrl=1\n")) << app.stdoutText();
    const std::string out = app.stdoutText();
    const std::size_t generic = out.find("probe keyPressed 768\n");
    const std::size_t left = out.find("probe keyPressed 769\n");
    ASSERT_NE(generic, std::string::npos);
    ASSERT_NE(left, std::string::npos);
    EXPECT_LT(generic, left);
    ASSERT_TRUE(app.click(AppHarness::Left));
    ASSERT_TRUE(app.waitForStdout("probe mousePressed 150 360 2 mouse=150,360 held=1\n")) << app.stdoutText();
    ASSERT_TRUE(app.keyUp("Control_L"));

    ASSERT_TRUE(app.key("Escape"));
    expectCleanExit(app);
}

}  // namespace
