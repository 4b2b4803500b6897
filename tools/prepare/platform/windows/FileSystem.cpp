// The wide-character calls take every UTF-8 name, whatever the ANSI code page. Failures of the
// Windows calls are put into errno, where the converter's messages look.
#include "FileSystem.h"

#include "ofWideText.h"
#include "ofWindowsErrors.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace platform {
namespace {

bool succeeded(BOOL result) {
    return result ? true : ofFailedWithLastError();
}

}  // namespace

bool makeFolder(const std::string& path) {
    const std::wstring wide = ofWiden(path);
    if (CreateDirectoryW(wide.c_str(), nullptr)) {
        return true;
    }
    // A drive ("C:") answers "access denied", not "exists".
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        errno = EEXIST;
        return false;
    }
    return ofFailedWithLastError();
}

// The file is shared for deletion, so that an interrupted run can remove it while it is open.
int createTemporary(std::string& pattern) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    if (pattern.size() < 6 || pattern.compare(pattern.size() - 6, 6, "XXXXXX") != 0) {
        errno = EINVAL;
        return -1;
    }
    unsigned long long seed = GetTickCount64() ^ (unsigned long long)GetCurrentProcessId() << 32;
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (std::size_t i = pattern.size() - 6; i < pattern.size(); ++i) {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            pattern[i] = letters[(seed >> 33) % (sizeof(letters) - 1)];
        }
        const HANDLE file = CreateFileW(ofWiden(pattern).c_str(), GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR | _O_BINARY);
            if (fd < 0) {
                CloseHandle(file);
                DeleteFileW(ofWiden(pattern).c_str());
            }
            return fd;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) {
            ofFailedWithLastError();  // errno from the reason
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
}

bool replaceFile(const char* from, const char* to) {
    return ofReplaceFile(from, to);
}

bool hardLink(const char* existing, const char* link) {
    return succeeded(CreateHardLinkW(ofWiden(link).c_str(), ofWiden(existing).c_str(), nullptr));
}

// The name goes at once where the file system allows it (POSIX semantics, Windows 10 1709 and
// later on NTFS), even while the file is open; elsewhere an open file goes when it is closed.
bool removeFile(const char* path) {
    const std::wstring wide = ofWiden(path);
    const HANDLE file = CreateFileW(wide.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        // FILE_DISPOSITION_INFO_EX, which mingw-w64's headers do not have yet.
        struct {
            DWORD flags;
        } disposition{0x1 | 0x2};  // FILE_DISPOSITION_FLAG_DELETE | FILE_DISPOSITION_FLAG_POSIX_SEMANTICS
        const auto fileDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
        const BOOL removed = SetFileInformationByHandle(file, fileDispositionInfoEx, &disposition, sizeof(disposition));
        CloseHandle(file);
        if (removed) {
            return true;
        }
    }
    return succeeded(DeleteFileW(wide.c_str()));
}

bool removeFolder(const char* path) {
    return succeeded(RemoveDirectoryW(ofWiden(path).c_str()));
}

bool syncFolder(const std::string&) {
    return true;
}

void startWriteback(int, long long, long long) {}

bool giveTableMode(int, const std::string&) {
    return true;
}

bool isPathSeparator(char c) {
    return c == '/' || c == '\\';
}

bool stdinIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

int stdinForBytes() {
    _setmode(0, _O_BINARY);
    return 0;
}

bool inputKind(int fd, InputKind& kind, long long& size) {
    struct _stat64 info {};
    if (_fstat64(fd, &info) != 0) {
        return false;
    }
    kind = (info.st_mode & _S_IFMT) == _S_IFDIR   ? InputKind::folder
           : (info.st_mode & _S_IFMT) == _S_IFREG ? InputKind::file
                                                  : InputKind::stream;
    size = info.st_size;
    return true;
}

int namelessFile(const std::string& folder) {
    return namelessFileByName(folder);
}

// Removed by the system when its last handle closes, which the end of the process does too.
int namelessFileByName(const std::string& folder) {
    std::string pattern = folder + "/.satellites-prepare-input-XXXXXX";
    const int fd = createTemporary(pattern);
    if (fd < 0) {
        return -1;
    }
    const HANDLE file = CreateFileW(ofWiden(pattern).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    _close(fd);
    if (file == INVALID_HANDLE_VALUE) {
        ofFailedWithLastError();
        removeFile(pattern.c_str());
        return -1;
    }
    const int copy = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR | _O_BINARY);
    if (copy < 0) {
        CloseHandle(file);
    }
    return copy;
}

namespace {

// pread and pwrite: the offset travels in an OVERLAPPED.
OVERLAPPED at(long long offset) {
    OVERLAPPED where{};
    where.Offset = DWORD(offset);
    where.OffsetHigh = DWORD(offset >> 32);
    return where;
}

HANDLE handleOf(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

}  // namespace

long long readAt(int fd, char* into, std::size_t size, long long offset) {
    OVERLAPPED where = at(offset);
    DWORD got = 0;
    if (!ReadFile(handleOf(fd), into, DWORD(std::min<std::size_t>(size, 1u << 30)), &got, &where)) {
        return GetLastError() == ERROR_HANDLE_EOF ? 0 : (ofFailedWithLastError(), -1);
    }
    return got;
}

long long writeAt(int fd, const char* bytes, std::size_t size, long long offset) {
    OVERLAPPED where = at(offset);
    DWORD written = 0;
    if (!WriteFile(handleOf(fd), bytes, DWORD(std::min<std::size_t>(size, 1u << 30)), &written, &where)) {
        ofFailedWithLastError();
        return -1;
    }
    return written;
}

}  // namespace platform
