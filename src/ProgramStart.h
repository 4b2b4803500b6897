// The start that the desktop's and the browser's main() share.
#pragma once

#include "CommandLine.h"

#include <optional>

// Reads the command line into `commandLine` and answers what needs no window (--help,
// --version, a usage error); for a run, sets the data folder of --data and enters the
// executable's folder, from which bare table names resolve. Returns the exit status when the run
// ends here, none when it goes on.
std::optional<int> startProgram(int argc, const char* const* argv, CommandLine& commandLine);
