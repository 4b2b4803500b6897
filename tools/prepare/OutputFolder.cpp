#include "OutputFolder.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

OutputFolder::~OutputFolder() {
    signalCleanup::forget(cleanup);
}

namespace {

// The first folder on `path` that a ".." after it steps out of and that is not there: the system
// cannot go through it ("a/p/../q" with a/p missing), though the folder meant could be made.
std::string missingBeforeParentStep(const fs::path& path) {
    fs::path prefix;
    std::error_code problem;
    for (const fs::path& part : path) {
        if (part == ".." && !prefix.empty() && !fs::is_directory(prefix, problem)) {
            return prefix.u8string();
        }
        prefix /= part;
    }
    return {};
}

}  // namespace

bool OutputFolder::create(const std::string& path, std::string& error) {
    const std::string missingStep = missingBeforeParentStep(fs::u8path(path));
    if (!missingStep.empty()) {
        error = "cannot create " + path + ": it goes through " + missingStep + ", which is not a folder; name the " +
                "folder without \"..\" (" + fs::u8path(path).lexically_normal().u8string() + ") or make " +
                missingStep + " first";
        return false;
    }
    // The folders that do not exist yet are those the run makes: from the first missing one on
    // the way down to `path`.
    const fs::path target = fs::u8path(path).lexically_normal();
    fs::path missing;
    std::error_code problem;
    for (fs::path p = target.has_filename() ? target : target.parent_path(); !p.empty(); p = p.parent_path()) {
        if (fs::exists(fs::symlink_status(p, problem))) {
            break;
        }
        missing = p;
        if (p == p.parent_path()) {
            break;
        }
    }
    // Armed before the first folder is made: a signal while they are made removes those made.
    if (!missing.empty()) {
        deepest = (target.has_filename() ? target : target.parent_path()).u8string();
        outermost = missing.u8string();
        cleanup = signalCleanup::removeFolders(deepest, outermost);
    }
    if (!fs::create_directories(target, problem) && problem) {
        error = "cannot create " + path + ": " + problem.message();
        removeCreated();
        return false;
    }
    if (!fs::is_directory(target, problem)) {
        error = "cannot create " + path + ": it is not a folder";
        removeCreated();
        return false;
    }
    return true;
}

void OutputFolder::removeCreated() {
    if (deepest.empty()) {
        return;
    }
    std::error_code ignored;
    // Folders of the way that were not made yet (a failure part-way) are passed over.
    for (fs::path p = fs::u8path(deepest);; p = p.parent_path()) {
        const bool gone = fs::remove(p, ignored) || !fs::exists(fs::symlink_status(p, ignored));
        if (!gone || p == fs::u8path(outermost)) {
            break;
        }
    }
    signalCleanup::forget(cleanup);
    cleanup = -1;
    deepest.clear();
}
