#include "ofOpenForReading.h"

#include "ofWideText.h"
#include "ofWindowsErrors.h"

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

bool ofSyncFile(int fd) {
    const HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (file == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return false;
    }
    return FlushFileBuffers(file) || ofFailedWithLastError();
}

bool ofReplaceFile(const std::string& from, const std::string& to) {
    return MoveFileExW(ofWiden(from).c_str(), ofWiden(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ||
           ofFailedWithLastError();
}
