// The program's few arguments: --data DIR reads the two tables and the font from DIR instead of
// the data folder beside the executable; --select USER starts with that user's first system
// selected; --screenshot FILE saves the first complete frame as a PNG and ends the run, drawn at
// --scale N times the pixels; --size WxH sizes the window and the picture; --view SPEC starts
// from that camera pose (see CameraView.h); --help; --version. Without arguments nothing changes.
#pragma once

#include "CameraView.h"

#include <optional>
#include <string>

struct CommandLine {
    enum class Action { Run, Help, Version, UsageError };
    Action action = Action::Run;
    std::string dataFolder;         // absolute, with a trailing '/'; empty: the default data folder
    std::optional<int> selectUser;  // the user id of --select; checked against the data once loaded
    std::string screenshotFile;     // absolute; empty: no screenshot, the window stays open
    int scale = 1;                  // the screenshot's pixels per window pixel, each way
    int width = 770;                // the window's size (and the screenshot's, times `scale`)
    int height = 1085;
    std::optional<CameraView> view;   // the start pose; none: the usual start view
    std::string error;              // for UsageError: one line, without the program name
};

// The bounds --size and --scale keep to: each side of the window, and of the screenshot.
constexpr int leastSide = 100, largestSide = 4096;
constexpr int largestScale = 4;
constexpr long long largestScreenshotPixels = 40'000'000;  // about 0.3 GB of samples drawn off screen

// `workingDirectory` makes a relative DIR or FILE absolute (the frame loop changes the working
// directory before anything is read or written). DIR must be an existing folder.
CommandLine parseCommandLine(int argc, const char* const* argv, const std::string& workingDirectory);

// Prints a usage error to standard error as the program words them all: "satellites: ",
// `message`, and a pointer to --help. The caller ends the run with status 2.
void reportUsageError(const std::string& message);

// What a run that opens no window does (--help, --version, a usage error): prints what it asks
// for and returns its exit status. None for a run.
std::optional<int> runWithoutWindow(const CommandLine& commandLine);

extern const char* const commandLineHelpText;
