#include "CommandLine.h"

#include <Poco/Path.h>

#include <sys/stat.h>

const char* const commandLineHelpText = R"(Usage: satellites [--data DIR]

An interactive 3D view of a web-search query log and a library checkout log.

  --data DIR   read varo_data.csv, tesk_data.csv and courier_new.ttf from DIR instead of the
               data folder three levels above the executable; satellites-prepare writes the
               two tables from published logs
  --help       this text
  --version    the version

Mouse: left drag orbits (rolls outside the centre circle), right drag zooms, middle drag pans,
a double press resets the view, a press selects the nearest system. Escape quits.
)";

namespace {

bool isFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

CommandLine usageError(const std::string& message) {
    CommandLine result;
    result.action = CommandLine::Action::UsageError;
    result.error = message;
    return result;
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv, const std::string& workingDirectory) {
    CommandLine result;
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
        if (arg != "--data") {
            return usageError("unknown argument \"" + arg + "\"");
        }
        if (i + 1 >= argc || std::string(argv[i + 1]).empty()) {
            return usageError("--data needs a folder");
        }
        if (!result.dataFolder.empty()) {
            return usageError("--data given twice");
        }
        const std::string folder = argv[++i];
        Poco::Path path(folder, Poco::Path::PATH_UNIX);
        path.makeDirectory();
        const std::string absolute = path.absolute(Poco::Path(workingDirectory + "/", Poco::Path::PATH_UNIX)).toString();
        if (!isFolder(absolute)) {
            return usageError("--data: no folder " + folder);
        }
        result.dataFolder = absolute;
    }
    return result;
}
