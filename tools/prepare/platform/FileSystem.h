// The file-system steps of writing tables safely, whose calls differ between POSIX systems and
// Windows. Names are UTF-8. One source per operating system (platform/posix, platform/windows),
// chosen by the build. Each call sets errno on failure, so callers report it with strerror.
#pragma once

#include "ofOpenForReading.h"

#include <cstddef>
#include <string>

namespace platform {

// Creates the folder (for everyone the umask allows, on POSIX). errno EEXIST when something is
// already there.
bool makeFolder(const std::string& path);

// Creates and opens a new file for writing from `pattern`, whose last six characters "XXXXXX"
// are replaced to make a name nobody else has; private to the user on POSIX, in binary mode on
// Windows. A C runtime descriptor (write(), close()), or -1.
int createTemporary(std::string& pattern);

// Gives `to` the contents of `from` in one step, replacing what `to` named, and removes `from`.
// On Windows the move is written through to the disk before the call returns.
bool replaceFile(const char* from, const char* to);

// A second name `link` for the file `existing`.
bool hardLink(const char* existing, const char* link);

bool removeFile(const char* path);
bool removeFolder(const char* path);  // an empty one

// Waits until the file's contents are on the disk.
inline bool syncFile(int fd) {
    return ofSyncFile(fd);
}

// Makes the renames in `folder` durable: without it a crash soon after could bring back the old
// names. (On Windows the renames were written through already.)
bool syncFolder(const std::string& folder);

// Starts writing bytes [from, from + count) of the file to the disk while the run goes on. Only
// a hint: syncFile reports any error.
void startWriteback(int fd, long long from, long long count);

// Gives the new table behind `fd` the permissions of the file at `target` it replaces, or those a
// plain write would give when there is none. (Windows files inherit their folder's.)
bool giveTableMode(int fd, const std::string& target);

// Whether `c` separates folders in a path ("/", and "\\" on Windows). Safe in a signal handler.
bool isPathSeparator(char c);

// Whether standard input is a terminal: a person typing, not a log piped in.
bool stdinIsTerminal();

// Standard input's descriptor, made to pass its bytes as they come (Windows' binary mode).
int stdinForBytes();

enum class InputKind { folder, file, stream };  // stream: a pipe, FIFO or device

// What the open `fd` is and, for a file, its size in bytes. False with errno set.
bool inputKind(int fd, InputKind& kind, long long& size);

// A new file with no name in `folder`, read and written, gone when closed or when the process
// ends (on Windows, and on file systems without nameless files, it has a hidden name meanwhile).
// -1 with errno set.
int namelessFile(const std::string& folder);
// The same file made the way namelessFile falls back to where the file system has no nameless
// files: a name taken and given up at once (on Windows, the only way). For tests to run the
// fallback on any system.
int namelessFileByName(const std::string& folder);

// read and write at the offset `at` without moving the descriptor's position: -1 with errno set.
long long readAt(int fd, char* into, std::size_t size, long long at);
long long writeAt(int fd, const char* bytes, std::size_t size, long long at);

}  // namespace platform
