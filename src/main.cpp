#include "BackgroundLoad.h"
#include "ProgramStart.h"
#include "ofApp.h"
#include "ofAppRunner.h"
#include "ofGLProgrammableRenderer.h"
#include "ofGraphics.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>

int main(int argc, char** argv) {
    CommandLine commandLine;
    if (const std::optional<int> status = startProgram(argc, argv, commandLine)) return *status;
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
        // is a pipe nobody writes. End without it, and without destroying what it still fills;
        // what was said about the window is flushed first, as _Exit flushes nothing.
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        std::_Exit(startStatus);
    }
    return app->finishRun();
}
