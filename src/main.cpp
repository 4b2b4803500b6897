#include "BackgroundLoad.h"
#include "CommandLine.h"
#include "Version.h"
#include "ofApp.h"
#include "ofAppRunner.h"
#include "ofGLProgrammableRenderer.h"
#include "ofGraphics.h"
#include "ofUtils.h"

#include <Poco/Path.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

// Ends the process at once with `status`, what was printed flushed first (_Exit flushes nothing).
[[noreturn]] void endNow(int status) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine commandLine = parseCommandLine(argc, argv, Poco::Path::current());
    switch (commandLine.action) {
    case CommandLine::Action::Help:
        std::cout << commandLineHelpText;
        return 0;
    case CommandLine::Action::Version:
        std::cout << "satellites " << satellitesVersion << "\n";
        return 0;
    case CommandLine::Action::UsageError:
        reportUsageError(commandLine.error);
        return 2;
    case CommandLine::Action::Run:
        break;
    }
    if (!commandLine.dataFolder.empty()) {
        ofSetDataPathRoot(commandLine.dataFolder);
    }
    // The tables load while the window opens. Bare names resolve from the executable's folder,
    // which the frame loop enters again before set-up.
    ofSetWorkingDirectoryToDefault();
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
    endNow(status);
}
