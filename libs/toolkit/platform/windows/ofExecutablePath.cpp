#include "ofExecutablePath.h"

#include "ofWideText.h"

#include <windows.h>

#include <algorithm>

bool ofGetExecutablePath(std::string& path) {
    // GetModuleFileNameW cuts the path to the buffer and says so only through the returned length:
    // grow the buffer until the path fits (the long-path limit is 32767 characters).
    std::wstring buffer(MAX_PATH, L'\0');
    while (buffer.size() <= 32768) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (n == 0) {
            break;
        }
        if (n < buffer.size()) {
            buffer.resize(n);
            path = ofNarrow(buffer);
            std::replace(path.begin(), path.end(), '\\', '/');
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
    path.clear();
    return false;
}

bool ofChangeWorkingDirectory(const std::string& folder) {
    return SetCurrentDirectoryW(ofWiden(folder).c_str()) != 0;
}

bool ofStderrIsTerminal() {
    // The C runtime's isatty also says yes for the NUL device; only a console takes "\r".
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}
