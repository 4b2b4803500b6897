// The file-system steps of writing tables safely, whose calls differ between POSIX systems and
// Windows. Names are UTF-8. One source per operating system (platform/posix, platform/windows),
// chosen by the build. Each call sets errno on failure, so callers report it with strerror.
#pragma once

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
bool syncFile(int fd);

// Makes the renames in `folder` durable: without it a crash soon after could bring back the old
// names. (On Windows the renames were written through already.)
bool syncFolder(const std::string& folder);

// Starts writing bytes [from, from + count) of the file to the disk while the run goes on. Only
// a hint: syncFile reports any error.
void startWriteback(int fd, long long from, long long count);

// Gives the new table behind `fd` the permissions of the file at `target` it replaces, or those a
// plain write would give when there is none. (Windows files inherit their folder's.)
bool giveTableMode(int fd, const std::string& target);

// Whether standard error is a terminal that takes a progress line rewritten in place.
bool stderrIsTerminal();

}  // namespace platform
