#include "CommandLine.h"

#include "Version.h"

#include <Poco/Path.h>

#include <sys/stat.h>

#include <charconv>
#include <iostream>
#include <set>

const char* const commandLineHelpText = R"(Usage: satellites [--data DIR] [--select USER] [--screenshot FILE.png]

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
  --screenshot FILE   draw the first complete frame (the start view; with --select, in the
                      selected state), write it to FILE as a PNG of the window's framebuffer size
                      and end with status 0, or 1 when FILE cannot be written. It needs an X
                      display, as the window does; without one: xvfb-run -a satellites ...
                      --screenshot FILE
  --help              this text
  --version           the version

Mouse: left drag orbits (rolls outside the centre circle), right drag zooms, middle drag pans,
a double press returns to the start view, a press selects the nearest system in front of the
camera. Escape quits.
)";

namespace {

bool isFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string absolute(Poco::Path path, const std::string& workingDirectory) {
    return path.absolute(Poco::Path(workingDirectory + "/", Poco::Path::PATH_NATIVE)).toString();
}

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
    path.makeDirectory();
    result.dataFolder = absolute(path, workingDirectory);
    return isFolder(result.dataFolder) ? "" : "--data: no folder " + value;
}

std::string applySelect(const std::string& value, const std::string&, CommandLine& result) {
    int user = 0;
    const char* end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, user);
    if (error != std::errc() || stop != end) return "--select: " + value + " is not a user id (a whole number)";
    result.selectUser = user;
    return "";
}

std::string applyScreenshot(const std::string& value, const std::string& workingDirectory, CommandLine& result) {
    result.screenshotFile = absolute(Poco::Path(value, Poco::Path::PATH_NATIVE), workingDirectory);
    return "";
}

// The options that take a value, what the value is, and what stores it.
struct ValueOption {
    const char* name;
    const char* value;
    OptionHandler apply;
};
const ValueOption valueOptions[] = {{"--data", "a folder", applyData},
                                    {"--select", "a user id", applySelect},
                                    {"--screenshot", "a file name", applyScreenshot}};

const ValueOption* valueOptionNamed(const std::string& name) {
    for (const ValueOption& option : valueOptions) {
        if (name == option.name) return &option;
    }
    return nullptr;
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv, const std::string& workingDirectory) {
    CommandLine result;
    std::set<std::string> given;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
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
        if (i + 1 >= argc || std::string(argv[i + 1]).empty()) {
            return usageError(arg + " needs " + option->value);
        }
        if (!given.insert(arg).second) {
            return usageError(arg + " given twice");
        }
        const std::string problem = option->apply(argv[++i], workingDirectory, result);
        if (!problem.empty()) {
            return usageError(problem);
        }
    }
    return result;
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
    case CommandLine::Action::Run:
        break;
    }
    return std::nullopt;
}
