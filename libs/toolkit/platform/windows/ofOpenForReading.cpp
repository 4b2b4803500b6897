#include "ofOpenForReading.h"

#include "ofWideText.h"
#include "ofWindowsErrors.h"

#include <windows.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <io.h>  // Required for: _wopen(), _get_osfhandle()

int ofOpenForReading(const std::string& path) {
    return _wopen(ofWiden(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

long long ofReadAt(int fd, void* buffer, std::size_t count, unsigned long long offset) {
    const HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (file == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    // The offset goes with the call; the file position it also moves is not used by readers.
    OVERLAPPED at = {};
    at.Offset = DWORD(offset & 0xFFFFFFFFu);
    at.OffsetHigh = DWORD(offset >> 32);
    const DWORD wanted = count > 0x40000000u ? DWORD(0x40000000u) : DWORD(count);
    DWORD read = 0;
    if (ReadFile(file, buffer, wanted, &read, &at)) return (long long)read;
    if (GetLastError() == ERROR_HANDLE_EOF) return 0;
    ofFailedWithLastError();
    return -1;
}

unsigned long long ofModifiedNanoseconds(const struct stat& info) {
    return (unsigned long long)info.st_mtime * 1000000000ull;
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
