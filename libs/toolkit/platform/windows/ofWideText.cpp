/*
 * Each conversion calls the system twice: once without an output buffer to learn the length, then
 * again to fill a string of exactly that size.
 */
#include "ofWideText.h"

#include <windows.h>

std::wstring ofWiden(const std::string& utf8) {
    // The API treats a zero length as an error, so empty text returns early.
    if (utf8.empty()) {
        return std::wstring();
    }
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(std::size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), n);
    return wide;
}

std::string ofNarrow(const std::wstring& utf16) {
    if (utf16.empty()) {
        return std::string();
    }
    const int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(std::size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), narrow.data(), n, nullptr, nullptr);
    return narrow;
}
