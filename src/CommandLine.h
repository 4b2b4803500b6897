// The program's few arguments: --data DIR reads the two tables and the font from DIR instead of
// the data folder beside the executable; --help; --version. Without arguments nothing changes.
#pragma once

#include <string>

struct CommandLine {
    enum class Action { Run, Help, Version, UsageError };
    Action action = Action::Run;
    std::string dataFolder;  // absolute, with a trailing '/'; empty: the default data folder
    std::string error;       // for UsageError: one line, without the program name
};

// `workingDirectory` makes a relative DIR absolute (the frame loop changes the working
// directory before anything is read). DIR must be an existing folder.
CommandLine parseCommandLine(int argc, const char* const* argv, const std::string& workingDirectory);

extern const char* const commandLineHelpText;
