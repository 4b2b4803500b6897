#include "FileSystem.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool makeFolder(const std::string& path) {
    return mkdir(path.c_str(), 0777) == 0;
}

int createTemporary(std::string& pattern) {
    return mkstemp(pattern.data());
}

bool replaceFile(const char* from, const char* to) {
    return std::rename(from, to) == 0;
}

bool hardLink(const char* existing, const char* link) {
    return ::link(existing, link) == 0;
}

bool removeFile(const char* path) {
    return unlink(path) == 0;
}

bool removeFolder(const char* path) {
    return rmdir(path) == 0;
}

bool syncFile(int fd) {
    return fsync(fd) == 0;
}

bool syncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        return false;
    }
    const bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}

void startWriteback(int fd, long long from, long long count) {
#ifdef SYNC_FILE_RANGE_WRITE
    sync_file_range(fd, from, count, SYNC_FILE_RANGE_WRITE);
#else
    (void)fd;
    (void)from;
    (void)count;
#endif
}

bool giveTableMode(int fd, const std::string& target) {
    // mkstemp makes the file private; a table replacing another keeps that one's mode (a private
    // table stays private), a new one gets what a plain write would give.
    struct stat old {};
    mode_t mode = 0;
    if (stat(target.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    return fchmod(fd, mode) == 0;
}

bool stderrIsTerminal() {
    return isatty(STDERR_FILENO);
}

}  // namespace platform
