// What the program makes of a data folder written by a test (by the converter, say): the count
// lines it prints once it has loaded the tables.
#pragma once

#include "AppHarness.h"

#include <string>

// Copies the program's font into `folder`, starts the program on it with --data (and `options`,
// whose own data folder then only serves as a decoy), and quits it with Escape once loaded, which
// must end it with status 0. Returns the output from the systems count line on ("N systems\nM
// pillars\n"), or a text starting "no counts: " with the reason. `stderrText`, when given,
// receives the program's standard error up to that point.
std::string countsLoadedFrom(const std::string& folder, AppHarness::Options options = AppHarness::Options(),
                             std::string* stderrText = nullptr);
