#include "TextConverter.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#include <windows.h>

namespace platform {

namespace {

const char replacement[] = "\xEF\xBF\xBD";  // U+FFFD

// The code page of an encoding by its common names, as iconv knows them; "cpNNN" and
// "windows-NNN" name a code page by its number.
unsigned codePageOf(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    static const std::map<std::string, unsigned> known = {
        {"gbk", 936}, {"gb2312", 936}, {"cp936", 936}, {"gb18030", 54936}, {"big5", 950},
        {"shift_jis", 932}, {"shift-jis", 932}, {"sjis", 932}, {"cp932", 932}, {"euc-jp", 20932},
        {"euc-kr", 51949}, {"koi8-r", 20866}, {"koi8-u", 21866}, {"utf-16le", 1200}, {"utf-16be", 1201},
    };
    const auto found = known.find(name);
    if (found != known.end()) {
        return found->second;
    }
    for (const char* prefix : {"windows-", "cp"}) {
        const std::string p = prefix;
        if (name.rfind(p, 0) == 0 && name.size() > p.size()) {
            return unsigned(std::strtoul(name.c_str() + p.size(), nullptr, 10));
        }
    }
    if (name.rfind("iso-8859-", 0) == 0) {
        return 28590 + unsigned(std::strtoul(name.c_str() + 9, nullptr, 10));
    }
    return 0;
}

unsigned codePage(void* state) {
    return unsigned(reinterpret_cast<std::uintptr_t>(state));
}

// The UTF-8 of `size` bytes that hold whole characters; false when one of them is not of the
// code page (`strict`), or always U+FFFD in its place otherwise.
bool appendConverted(unsigned page, const char* bytes, int size, bool strict, std::string& utf8) {
    const DWORD flags = strict ? MB_ERR_INVALID_CHARS : 0;
    const int wide = MultiByteToWideChar(page, flags, bytes, size, nullptr, 0);
    if (wide <= 0) {
        return false;
    }
    std::vector<wchar_t> text(static_cast<std::size_t>(wide));
    MultiByteToWideChar(page, flags, bytes, size, text.data(), wide);
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, nullptr, 0, nullptr, nullptr);
    const std::size_t at = utf8.size();
    utf8.resize(at + std::size_t(length));
    WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, &utf8[at], length, nullptr, nullptr);
    return true;
}

}  // namespace

TextConverter::~TextConverter() = default;

bool TextConverter::open(const std::string& name) {
    const unsigned page = codePageOf(name);
    CPINFO info;
    if (page == 0 || !GetCPInfo(page, &info)) {
        return false;
    }
    state = reinterpret_cast<void*>(std::uintptr_t(page));
    return true;
}

// The code page's calls know no state between calls: a character cut by the end of the bytes
// is left for the next ones, found by taking back up to three bytes until the rest converts.
std::size_t TextConverter::convert(const char* bytes, std::size_t size, bool atEnd, std::string& utf8) {
    if (size == 0) {
        return 0;
    }
    const unsigned page = codePage(state);
    for (std::size_t back = 0; back < 4 && back < size; ++back) {
        if (appendConverted(page, bytes, int(size - back), true, utf8)) {
            return size - back;
        }
    }
    if (!atEnd && size > 4) {
        // A byte not of the code page: converted with U+FFFD for it, but for the last three bytes.
        appendConverted(page, bytes, int(size - 3), false, utf8);
        return size - 3;
    }
    if (!appendConverted(page, bytes, int(size), false, utf8)) {
        for (std::size_t i = 0; i < size; ++i) {
            utf8 += replacement;
        }
    }
    return size;
}

}  // namespace platform
