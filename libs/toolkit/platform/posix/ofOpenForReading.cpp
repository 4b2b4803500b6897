/*
 * Wraps POSIX calls for reading through a descriptor and for replacing a file: find the link's
 * target, set the new file's mode, sync it, then rename it.
 */
#include "ofOpenForReading.h"

#include <fcntl.h>  // Required for: open()
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

int ofOpenForReading(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

long long ofReadAt(int fd, void* buffer, std::size_t count, unsigned long long offset) {
    return ::pread(fd, buffer, count, off_t(offset));
}

unsigned long long ofModifiedNanoseconds(const struct stat& info) {
    return (unsigned long long)info.st_mtim.tv_sec * 1000000000ull + (unsigned long long)info.st_mtim.tv_nsec;
}

const char* const ofPathSeparators = "/";

std::string ofLinkTarget(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

namespace {

// The mode a file written to `target` gets: the mode of the one it replaces, or what a plain
// write gives.
mode_t modeFor(const struct stat* replaced) {
    // Keeps the permission, set-id and sticky bits and drops the file type.
    if (replaced != nullptr) return replaced->st_mode & 07777;
    // The mask can only be read by setting it, so it is put back at once; fchmod() ignores it,
    // hence the subtraction here: 022 gives 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool ofGiveReplacedMode(int fd, const struct stat* replaced) {
    return fchmod(fd, modeFor(replaced)) == 0;
}

bool ofSyncFile(int fd) {
    return fsync(fd) == 0;
}

bool ofReplaceFile(const std::string& from, const std::string& to) {
    // Both names must be on one file system, or rename() fails with EXDEV.
    return std::rename(from.c_str(), to.c_str()) == 0;
}
