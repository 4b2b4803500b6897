/*
 * Makes the folder and remembers the span of folders it had to make, so that a failed run can undo
 * just those. create() notes both ends of the span and registers them for removal on a signal;
 * removeCreated() climbs the same span, then withdraws the registration.
 */
#include "OutputFolder.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

OutputFolder::~OutputFolder() {
    signalCleanup::forget(cleanup);
}

bool OutputFolder::create(const std::string& path, std::string& error) {
    // The folders that do not exist yet are those the run makes: from the first missing one on
    // the way down to `path`.
    const fs::path target = fs::u8path(path).lexically_normal();
    fs::path missing;
    std::error_code problem;
    // With only a present and a/b/c asked for, p visits c and b and stops at a, leaving `missing`
    // at a/b. A trailing slash is dropped first, as it would count as an extra level.
    for (fs::path p = target.has_filename() ? target : target.parent_path(); !p.empty(); p = p.parent_path()) {
        if (fs::exists(fs::symlink_status(p, problem))) {
            break;
        }
        missing = p;
        if (p == p.parent_path()) {
            break;
        }
    }
    if (!fs::create_directories(target, problem) && problem) {
        error = "cannot create " + path + ": " + problem.message();
        return false;
    }
    if (!fs::is_directory(target, problem)) {
        error = "cannot create " + path + ": it is not a folder";
        return false;
    }
    if (!missing.empty()) {
        deepest = (target.has_filename() ? target : target.parent_path()).u8string();
        outermost = missing.u8string();
        cleanup = signalCleanup::removeFolders(deepest, outermost);
    }
    return true;
}

void OutputFolder::removeCreated() {
    if (deepest.empty()) {
        return;
    }
    std::error_code ignored;
    for (fs::path p = fs::u8path(deepest);; p = p.parent_path()) {
        // A folder that still holds something stops the climb, since its parents cannot be empty
        // either.
        if (!fs::remove(p, ignored) || p == fs::u8path(outermost)) {
            break;
        }
    }
    signalCleanup::forget(cleanup);
    cleanup = -1;
    deepest.clear();
}
