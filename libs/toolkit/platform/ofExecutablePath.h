// Where the process runs: the executable's own path, the working directory and the terminal. One source per
// operating system behind these (platform/posix, platform/windows), chosen by the build.
#pragma once

#include <string>

// The full path of the running executable in UTF-8, with "/" between components (Windows takes
// "/" as well as "\"). False, with `path` empty, when the system cannot say.
bool ofGetExecutablePath(std::string& path);

// Makes `folder` (UTF-8) the working directory. False when it cannot be entered.
bool ofChangeWorkingDirectory(const std::string& folder);

// Whether standard error is a terminal that takes a progress line rewritten in place.
bool ofStderrIsTerminal();
