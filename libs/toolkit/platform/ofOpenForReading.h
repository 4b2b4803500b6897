// Opening a file by its UTF-8 name for reading its bytes as they are, and the steps of replacing
// one safely. One source per operating system: Windows needs the wide-character calls for names
// outside the ANSI code page and binary mode so that line ends are not translated.
#pragma once

#include <cstddef>
#include <string>

struct stat;

// A C runtime file descriptor (read(), fstat(), close()) that child processes do not inherit,
// or -1 with errno set.
int ofOpenForReading(const std::string& path);

// Reads up to `count` bytes at byte `offset` of the file behind `fd` without moving its file
// position, so that several threads may read one descriptor at once: the bytes read, 0 at the
// end of the file, or -1 with errno set.
long long ofReadAt(int fd, void* buffer, std::size_t count, unsigned long long offset);

// When the file that `info` describes was last modified, in nanoseconds since 1970 (to the
// second where the system's file information says no more).
unsigned long long ofModifiedNanoseconds(const struct stat& info);

// The characters that end a folder's name in a path: "/", and "\\" as well on Windows.
extern const char* const ofPathSeparators;

// The file that `path` names once links are followed; `path` itself where that cannot be said.
std::string ofLinkTarget(const std::string& path);

// Gives the new file behind `fd` the permissions of `replaced`, the file it is to replace (null
// when there is none: then those a plain write gives). Windows files inherit their folder's.
// False with errno set.
bool ofGiveReplacedMode(int fd, const struct stat* replaced);

// Waits until the file's contents are on the disk. False with errno set.
bool ofSyncFile(int fd);

// Renames `from` to `to` in one step, replacing what `to` named. False with errno set.
bool ofReplaceFile(const std::string& from, const std::string& to);
