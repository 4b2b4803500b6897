/*
 * Settles requests that need no window before it sets the data root or the working directory.
 */
#include "ProgramStart.h"

#include "ofUtils.h"

#include <Poco/Path.h>

std::optional<int> startProgram(int argc, const char* const* argv, CommandLine& commandLine) {
    // The current folder is read here because ofSetWorkingDirectoryToDefault() below changes it.
    commandLine = parseCommandLine(argc, argv, Poco::Path::current());
    if (const std::optional<int> status = runWithoutWindow(commandLine)) return status;
    if (!commandLine.dataFolder.empty()) {
        ofSetDataPathRoot(commandLine.dataFolder);
    }
    ofSetWorkingDirectoryToDefault();
    return std::nullopt;
}
