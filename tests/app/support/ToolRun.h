// Runs a command-line executable to completion and captures what it printed and how it ended,
// for whole-program tests of the command-line tools and of the program's own arguments.
#pragma once

#include <string>
#include <vector>

struct ToolRun {
    int status = -1;  // exit status; -1 when it did not exit normally
    std::string out;
    std::string err;
};

// `args` go to `executable` as they are (no shell). Standard input is /dev/null. A test that
// fails shows the standard error of every run it made.
ToolRun runTool(const std::string& executable, const std::vector<std::string>& args, double timeoutSeconds = 120);

// The converter, satellites-prepare, run with `args`.
ToolRun runPrepare(const std::vector<std::string>& args);

// Shows `err`, the standard error of `command` run by other means, if the current test fails.
void keepStandardErrorOfRun(const std::string& command, const std::string& err);
