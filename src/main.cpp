#include "AppState.h"
#include "BackgroundLoad.h"
#include "ProgramStart.h"
#include "ofApp.h"
#include "ofAppRunner.h"
#include "ofGLProgrammableRenderer.h"
#include "ofGraphics.h"
#include "ofHugePages.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>

namespace {

// Ends the process at once with `status`, what was printed flushed first (_Exit flushes nothing).
// `recordsUnused`: nothing reads the records any more, so their memory is given back on every
// core first, which the end would do on one thread.
[[noreturn]] void endNow(int status, bool recordsUnused = false) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    if (recordsUnused) giveBackRecordsAtEnd();
    std::_Exit(status);
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine commandLine;
    if (const std::optional<int> status = startProgram(argc, argv, commandLine)) return *status;
    ofAllocateInLargeSteps();  // the loading allocates a string per record on every core
    // The tables load while the window opens (the frame loop enters the executable's folder
    // again before set-up).
    BackgroundLoad backgroundLoad;

    ofSetCurrentRenderer(ofGLProgrammableRenderer::TYPE, false);
    ofSetupOpenGL(commandLine.width, commandLine.height, OF_WINDOW);
    ofApp* app = new ofApp(commandLine.selectUser, commandLine.screenshotFile, &backgroundLoad);
    app->setFigure(commandLine.width, commandLine.height, commandLine.scale);
    if (commandLine.view) app->setStartView(*commandLine.view);
    const int startStatus = ofRunApp(app);  // the runner owns the application until the process exits
    if (startStatus != 0) {
        // No window, so no set-up: the loading is of no use, and may be waiting for a table that
        // is a pipe nobody writes. End without it, and without destroying what it still fills.
        endNow(startStatus);
    }
    const int status = app->finishRun();
    // The exit sequence that atexit would run, then the end without destructors: freeing the
    // records of a whole log one by one takes seconds that the system does at once, and a
    // loading abandoned by a signal during set-up may still be filling them, or blocked in a read.
    ofExitCallback();
    endNow(status, backgroundLoad.joined());
}
