/*
 * Looks for the program's font relative to the running executable and stages a copy when the
 * output folder has none. The bytes go into the caller's AtomicTable, which is not committed here;
 * `staged` is true only once they have been written. A missing source font is a warning, a failed
 * read or create an error.
 */
#include "ProgramFont.h"

#include "ofExecutablePath.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

const char* const programFontName = "courier_new.ttf";

std::string programFontPath() {
    std::string executable;
    if (!ofGetExecutablePath(executable)) {
        return "";
    }
    const fs::path folder = fs::u8path(executable).parent_path();
    std::error_code problem;
    // The first regular file wins, so a build tree's data comes before the installed folder.
    for (const fs::path& data : {folder / "../../../data", folder / SATELLITES_INSTALLED_DATA_FROM_BINDIR}) {
        const fs::path font = (data / programFontName).lexically_normal();
        if (fs::is_regular_file(font, problem)) {
            return font.u8string();
        }
    }
    return "";
}

bool stageProgramFont(const std::string& folder, AtomicTable& font, bool& staged, std::string& said,
                      std::string& error) {
    staged = false;
    const std::string target = folder + "/" + programFontName;
    std::error_code problem;
    // symlink_status does not follow links, so even a dangling link counts as present and is left
    // alone.
    if (fs::exists(fs::symlink_status(fs::u8path(target), problem))) {
        return true;
    }
    const std::string source = programFontPath();
    if (source.empty()) {
        said = "warning: no font found to copy; the program shows no text until " + target + " is there";
        return true;
    }
    std::ifstream in(source, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
        error = "cannot read the font " + source;
        return false;
    }
    if (!font.create(folder, programFontName)) {
        error = font.error();
        return false;
    }
    font.write(bytes);
    staged = true;
    said = "copied the font " + source + " to " + target + " (the program shows its text in it)";
    return true;
}
