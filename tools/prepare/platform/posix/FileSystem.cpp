/*
 * Carries out the file steps with POSIX calls, mostly one per function, and reports failure
 * through the return value. The functions share no state; the caller closes the descriptors that
 * createTemporary and the nameless-file calls return. namelessFile turns to namelessFileByName
 * where the folder cannot take a nameless file.
 */
#include "FileSystem.h"

#include <cerrno>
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
    // Both names must lie on one file system: across two, rename fails with EXDEV.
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
    return ofGiveReplacedMode(fd, stat(target.c_str(), &old) == 0 ? &old : nullptr);
}

bool isPathSeparator(char c) {
    return c == '/';
}

bool stdinIsTerminal() {
    return isatty(STDIN_FILENO) != 0;
}

int stdinForBytes() {
    return STDIN_FILENO;
}

bool inputKind(int fd, InputKind& kind, long long& size) {
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        return false;
    }
    kind = S_ISDIR(info.st_mode) ? InputKind::folder : S_ISREG(info.st_mode) ? InputKind::file : InputKind::stream;
    size = info.st_size;
    return true;
}

int namelessFile(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // EOPNOTSUPP comes from a file system without nameless files, EISDIR from a kernel that does
    // not know O_TMPFILE and sees a folder opened for writing. Other errors, such as a missing
    // folder, would stop the fallback too, so they go straight back as -1.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) {
        return fd;
    }
    return namelessFileByName(folder);
}

// Named for an instant.
int namelessFileByName(const std::string& folder) {
    std::string pattern = folder + "/.satellites-prepare-input-XXXXXX";
    const int named = mkostemp(pattern.data(), O_CLOEXEC);
    if (named >= 0) {
        // The open descriptor keeps the contents alive without the name; closing the last one
        // frees the space.
        unlink(pattern.c_str());
    }
    return named;
}

long long readAt(int fd, char* into, std::size_t size, long long at) {
    // May give fewer bytes than asked, and 0 at the end of the file.
    return pread(fd, into, size, at);
}

long long writeAt(int fd, const char* bytes, std::size_t size, long long at) {
    return pwrite(fd, bytes, size, at);
}

}  // namespace platform
