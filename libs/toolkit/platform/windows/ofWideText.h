// UTF-8 to UTF-16 and back for the wide-character Windows APIs, so that names outside the
// ANSI code page reach the file system intact.
#pragma once

#include <string>

std::wstring ofWiden(const std::string& utf8);
std::string ofNarrow(const std::wstring& utf16);
