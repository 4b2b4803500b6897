// The runner's signal handling, each case in a child process of its own (the handlers and the
// signals are process-wide). No X display is used: the window cannot be created, which is where
// a signal during start-up lands.
#include "ofAppRunner.h"
#include "ofLog.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Start-up as main runs it, with no display to open the window on.
void startWithoutDisplay() {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    ofSetupOpenGL(770, 1085, OF_WINDOW);
}

TEST(SignalDeathTest, ASignalWhileTheWindowIsBeingSetUpIsHandled) {
    const int signals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
    for (int signum : signals) {
        SCOPED_TRACE(signum);
        EXPECT_EXIT(
            {
                startWithoutDisplay();  // the handlers are in place from here on
                std::raise(signum);
                std::exit(7);
            },
            ::testing::ExitedWithCode(7), "couldn't init GLFW");
    }
}

TEST(SignalDeathTest, ASecondSignalOfTheSameKindTakesTheDefaultAction) {
    EXPECT_EXIT(
        {
            startWithoutDisplay();
            ofRunApp(nullptr);  // no window: returns at once, handlers installed
            std::raise(SIGINT);
            std::raise(SIGTERM);  // another kind: still an orderly request
            std::raise(SIGINT);   // the same kind again: the user insists
            std::exit(7);
        },
        ::testing::KilledBySignal(SIGINT), "");
}

TEST(SignalDeathTest, ASignalHandledOnAnotherThreadIsActedOnOnceByTheMainThread) {
    EXPECT_EXIT(
        {
            startWithoutDisplay();
            std::thread([] { std::raise(SIGHUP); }).join();  // raise() signals the calling thread
            ofSetLogLevel(OF_LOG_VERBOSE);
            testing::internal::CaptureStdout();
            ofProcessPendingSignal();
            ofProcessPendingSignal();  // taken already: nothing more
            const std::string out = testing::internal::GetCapturedStdout();
            std::exit(out == "[verbose] ofAppRunner: sighandler caught: " + std::to_string(SIGHUP) + "\n" ? 7 : 1);
        },
        ::testing::ExitedWithCode(7), "");
}

}  // namespace
