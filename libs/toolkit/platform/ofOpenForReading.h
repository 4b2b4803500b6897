// Opening a file by its UTF-8 name for reading its bytes as they are. One source per operating
// system: Windows needs the wide-character call for names outside the ANSI code page and binary
// mode so that line ends are not translated.
#pragma once

#include <string>

// A C runtime file descriptor (read(), fstat(), close()) that child processes do not inherit,
// or -1 with errno set.
int ofOpenForReading(const std::string& path);
