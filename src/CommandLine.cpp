/*
 * Turns the argument list into one CommandLine value and carries out the runs that end without a
 * window. parseCommandLine walks the arguments once, looks each option up in a table and lets the
 * matching handler check the value and write it into a shared result. A handler answers with a
 * problem as text, and the first problem replaces the whole result by a usage error, so
 * half-filled settings do not reach the caller. Rules between options are checked after the walk,
 * when their order no longer matters. runWithoutWindow takes the finished value and returns an
 * exit status, or nothing when the window should open.
 */
#include "CommandLine.h"

#include "Version.h"

#include <Poco/Path.h>

#include <sys/stat.h>

#include <charconv>
#include <iostream>
#include <set>

// The numbers in this text (770x1085, 100 to 4096, 1 to 4, 40 million) are typed by hand; change
// them together with the defaults and constants in CommandLine.h.
const char* const commandLineHelpText = R"(Usage: satellites [--data DIR] [--select USER] [--view SPEC] [--size WxH] [--screenshot FILE.png [--scale N]]

An interactive 3D view of a web-search query log and a library checkout log.

  --data DIR          read varo_data.csv, tesk_data.csv and courier_new.ttf from DIR instead of
                      the data folder three levels above the executable; satellites-prepare
                      writes the two tables from published logs
  --select USER       start with the first system of user USER (a whole number) selected, as a
                      press on it selects it: ring, labels, pillars and both lists (no "Index
                      clicked" line, as nothing was pressed). The view is the usual start view
                      (the camera in front of the origin, looking along -Z) unless the system's
                      centre lies outside it; then the view starts aimed at that centre, from the
                      same distance and direction, orbits round it, and a double press returns
                      there. A USER not in the query table, or one without a run of ten or more
                      queries, is a usage error (status 2)
  --view SPEC         start from the camera pose SPEC, as the v key prints it:
                      target=X,Y,Z:orientation=X,Y,Z,W:position=X,Y,Z (the point the view orbits,
                      the camera's orientation as a unit quaternion and its position, in scene
                      units); a double press returns there. With --select the user is selected
                      and the view is SPEC's
  --size WxH          the window's size in pixels (770x1085 unless given), each side 100 to 4096;
                      the screenshot has this size (times --scale)
  --screenshot FILE   draw the first complete frame (the start view; with --select, in the
                      selected state) off screen at the window's size (770x1085 or --size),
                      whatever size the screen lets the window have, write it to FILE as a PNG
                      and end with status 0, or 1 when FILE cannot be written. It needs an X
                      display, as the window does; without one: xvfb-run -a satellites ...
                      --screenshot FILE
  --scale N           with --screenshot: N times the pixels each way (N 1 to 4): the same
                      camera and field of view, text rendered at N times its size, the lists at
                      N times their offsets, lines as wide as the OpenGL allows (1 pixel in its
                      3.2 core profile, which standard error then says); at most 40 million
                      pixels in all
  --help              this text
  --version           the version

Mouse: left drag orbits (rolls outside the centre circle), right drag zooms, middle drag pans,
a double press returns to the start view, a press selects the nearest system in front of the
camera. The v key prints the view as a --view line on standard output. Escape quits.

A figure for print: find the view with the mouse and press v, which prints the view's numbers
as "--view target=X,Y,Z:orientation=X,Y,Z,W:position=X,Y,Z"; then draw that view again at three
times the pixels with the same data and selection: "xvfb-run -a satellites --data mylogs
--select 2722 --view target=... --scale 3 --screenshot fig.png" (2310x3255).
)";

namespace {

bool isFolder(const std::string& path) {
    // stat follows symbolic links, so a link to a folder counts as one; a path that cannot be
    // looked up gives false.
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Takes `path` by value because Poco's absolute() changes the object it is called on. The added
// slash marks the working directory's last part as a folder, not a file name: "plots/a.png" in
// /work becomes /work/plots/a.png. A path that is already absolute stays as it is.
std::string absolute(Poco::Path path, const std::string& workingDirectory) {
    return path.absolute(Poco::Path(workingDirectory + "/", Poco::Path::PATH_NATIVE)).toString();
}

// Starts from a fresh CommandLine, so values parsed before the error are dropped.
CommandLine usageError(const std::string& message) {
    CommandLine result;
    result.action = CommandLine::Action::UsageError;
    result.error = message;
    return result;
}

// Each stores its option's value in `result` and returns the problem with it, or "" when there is
// none.
using OptionHandler = std::string (*)(const std::string& value, const std::string& workingDirectory,
                                      CommandLine& result);

std::string applyData(const std::string& value, const std::string& workingDirectory, CommandLine& result) {
    Poco::Path path(value, Poco::Path::PATH_NATIVE);
    // Moves the last name into the folder part, so "logs" and "logs/" both end in the slash that
    // dataFolder promises.
    path.makeDirectory();
    result.dataFolder = absolute(path, workingDirectory);
    // The absolute path is tested, but the message quotes the folder as it was typed.
    return isFolder(result.dataFolder) ? "" : "--data: no folder " + value;
}

// A whole number, all of `value`, or nothing.
std::optional<int> wholeNumber(const std::string& value) {
    int number = 0;
    const char* end = value.data() + value.size();
    // from_chars skips no leading space and takes no plus sign, but does take a minus. It reports
    // empty text and numbers too large for an int as errors.
    const auto [stop, error] = std::from_chars(value.data(), end, number);
    // The second test refuses trailing characters: "12a" reads 12 and stops before the end.
    if (error != std::errc() || stop != end) return std::nullopt;
    return number;
}

std::string applySelect(const std::string& value, const std::string&, CommandLine& result) {
    const std::optional<int> user = wholeNumber(value);
    if (!user) return "--select: " + value + " is not a user id (a whole number)";
    result.selectUser = *user;
    return "";
}

std::string applyScale(const std::string& value, const std::string&, CommandLine& result) {
    const std::optional<int> scale = wholeNumber(value);
    // The empty case must come first, as the later tests dereference `scale`. The message spells
    // out the choices, so it has to follow largestScale.
    if (!scale || *scale < 1 || *scale > largestScale) {
        return "--scale: " + value + " is not 1, 2, 3 or 4";
    }
    result.scale = *scale;
    return "";
}

std::string applySize(const std::string& value, const std::string&, CommandLine& result) {
    const std::string allowed = " (WxH, each side a whole number from " + std::to_string(leastSide) + " to " +
                                std::to_string(largestSide) + ")";
    // Splits at the first x: "800x600" gives 800 and 600, while "1x2x3" leaves "2x3" as the
    // height, which wholeNumber refuses. A side left empty fails the same way.
    const std::size_t x = value.find('x');
    if (x == std::string::npos) return "--size: " + value + " is not a size" + allowed;
    const std::optional<int> width = wholeNumber(value.substr(0, x));
    const std::optional<int> height = wholeNumber(value.substr(x + 1));
    if (!width || !height) return "--size: " + value + " is not a size" + allowed;
    // Both sides are checked before either is stored.
    for (const int side : {*width, *height}) {
        if (side < leastSide || side > largestSide) return "--size: " + value + " is out of bounds" + allowed;
    }
    result.width = *width;
    result.height = *height;
    return "";
}

std::string applyView(const std::string& value, const std::string&, CommandLine& result) {
    // Parsed into a local, so result.view stays empty unless the text was good; an empty view
    // means the usual start view.
    CameraView view;
    const std::string problem = parseCameraView(value, view);
    if (!problem.empty()) return "--view: " + problem;
    result.view = view;
    return "";
}

std::string applyScreenshot(const std::string& value, const std::string& workingDirectory, CommandLine& result) {
    result.screenshotFile = absolute(Poco::Path(value, Poco::Path::PATH_NATIVE), workingDirectory);
    return "";
}

// The options that take a value, what the value is, and what stores it.
struct ValueOption {
    const char* name;
    // Completes the message for a missing value, as in "--size needs a size (WxH)".
    const char* value;
    OptionHandler apply;
};
const ValueOption valueOptions[] = {{"--data", "a folder", applyData},
                                    {"--select", "a user id", applySelect},
                                    {"--screenshot", "a file name", applyScreenshot},
                                    {"--scale", "a factor (1 to 4)", applyScale},
                                    {"--size", "a size (WxH)", applySize},
                                    {"--view", "a view (as the v key prints it)", applyView}};

const ValueOption* valueOptionNamed(const std::string& name) {
    for (const ValueOption& option : valueOptions) {
        // Names must match exactly, so "--size=800x600" is not found. The pointer is into the
        // static table and stays valid.
        if (name == option.name) return &option;
    }
    return nullptr;
}

// What the options ask of each other.
CommandLine checkedTogether(const CommandLine& result, const std::set<std::string>& given) {
    // Asks whether the option was given, not what its value is: "--scale 1" equals the default but
    // is still refused without a screenshot.
    if (given.count("--scale") && result.screenshotFile.empty()) {
        return usageError("--scale works with --screenshot only (the window keeps one pixel per pixel)");
    }
    // Both sides are multiplied by the scale: 770x1085 at 3 makes 2310x3255, or 7,519,050 pixels,
    // and passes; 4096x4096 at 2 makes 67,108,864 and is refused. At scale 1 the largest window
    // has 16,777,216, so a run without --scale cannot fail here.
    const long long pixels = (long long)(result.width) * result.scale * result.height * result.scale;
    if (pixels > largestScreenshotPixels) {
        return usageError("--scale " + std::to_string(result.scale) + " with a window of " + std::to_string(result.width) +
                          "x" + std::to_string(result.height) + " makes " + std::to_string(pixels) +
                          " pixels; at most " + std::to_string(largestScreenshotPixels) + " are drawn");
    }
    return result;
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv, const std::string& workingDirectory) {
    CommandLine result;
    std::set<std::string> given;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Ends the walk at once: arguments after it are not looked at, but a problem before it has
        // already been returned as a usage error.
        if (arg == "--help" || arg == "-h") {
            result.action = CommandLine::Action::Help;
            return result;
        }
        if (arg == "--version") {
            result.action = CommandLine::Action::Version;
            return result;
        }
        const ValueOption* option = valueOptionNamed(arg);
        if (option == nullptr) {
            return usageError("unknown argument \"" + arg + "\"");
        }
        // An empty value counts as missing, so handlers can rely on at least one character. The
        // bounds test has to come before argv[i + 1] is read.
        if (i + 1 >= argc || std::string(argv[i + 1]).empty()) {
            return usageError(arg + " needs " + option->value);
        }
        // insert reports false for a name already in the set; a repeat is refused before its
        // handler could overwrite the first value.
        if (!given.insert(arg).second) {
            return usageError(arg + " given twice");
        }
        // The increment consumes the value, so the loop's own step lands on the next option.
        const std::string problem = option->apply(argv[++i], workingDirectory, result);
        if (!problem.empty()) {
            return usageError(problem);
        }
    }
    return checkedTogether(result, given);
}

void reportUsageError(const std::string& message) {
    std::cerr << "satellites: " << message << "\nTry 'satellites --help'.\n" << std::flush;
}

std::optional<int> runWithoutWindow(const CommandLine& commandLine) {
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
    // Named instead of left to a default, so that a compiler warning about unhandled enumerators
    // can point out a new Action.
    case CommandLine::Action::Run:
        break;
    }
    return std::nullopt;
}
