#include "ofOpenForReading.h"

#include "ofWideText.h"

#include <windows.h>

#include <cerrno>
#include <fcntl.h>
#include <io.h>  // Required for: _wopen(), _get_osfhandle()

int ofOpenForReading(const std::string& path) {
    return _wopen(ofWiden(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

const char* const ofPathSeparators = "/\\";

// Names are not resolved: replacing a link's target in place is a POSIX habit, and Windows'
// symbolic links need rights that ordinary users seldom have.
std::string ofLinkTarget(const std::string& path) {
    return path;
}

bool ofGiveReplacedMode(int, const struct stat*) {
    return true;
}

namespace {

bool failed() {
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        errno = ENOENT;
        break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        errno = EACCES;
        break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        errno = ENOSPC;
        break;
    default:
        errno = EIO;
        break;
    }
    return false;
}

}  // namespace

bool ofSyncFile(int fd) {
    const HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (file == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return false;
    }
    return FlushFileBuffers(file) || failed();
}

bool ofReplaceFile(const std::string& from, const std::string& to) {
    return MoveFileExW(ofWiden(from).c_str(), ofWiden(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ||
           failed();
}
