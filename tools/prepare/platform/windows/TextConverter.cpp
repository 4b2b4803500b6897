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

// The code pages of an encoding by its common names, as iconv knows them, the closest first and
// then the superset a system may have instead (GB18030 and EUC-KR are not in every one); "cpNNN"
// and "windows-NNN" name a code page by its number.
std::vector<unsigned> codePagesOf(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    static const std::map<std::string, std::vector<unsigned>> known = {
        {"gbk", {936}}, {"gb2312", {936}}, {"cp936", {936}}, {"gb18030", {54936, 936}}, {"big5", {950}},
        {"shift_jis", {932}}, {"shift-jis", {932}}, {"sjis", {932}}, {"cp932", {932}}, {"euc-jp", {20932}},
        {"euc-kr", {51949, 949}}, {"koi8-r", {20866}}, {"koi8-u", {21866}}, {"utf-16le", {1200}}, {"utf-16be", {1201}},
    };
    const auto found = known.find(name);
    if (found != known.end()) {
        return found->second;
    }
    for (const char* prefix : {"windows-", "cp"}) {
        const std::string p = prefix;
        if (name.rfind(p, 0) == 0 && name.size() > p.size()) {
            return {unsigned(std::strtoul(name.c_str() + p.size(), nullptr, 10))};
        }
    }
    if (name.rfind("iso-8859-", 0) == 0) {
        return {28590 + unsigned(std::strtoul(name.c_str() + 9, nullptr, 10))};
    }
    return {};
}

unsigned codePage(void* state) {
    return unsigned(reinterpret_cast<std::uintptr_t>(state));
}

// Appends the UTF-8 of `size` bytes that hold whole characters of the code page; false, and
// nothing appended, when they do not.
bool appendConverted(unsigned page, const char* bytes, int size, std::string& utf8) {
    const int wide = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, bytes, size, nullptr, 0);
    if (wide <= 0) {
        return false;
    }
    std::vector<wchar_t> text(static_cast<std::size_t>(wide));
    MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, bytes, size, text.data(), wide);
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, nullptr, 0, nullptr, nullptr);
    const std::size_t at = utf8.size();
    utf8.resize(at + std::size_t(length));
    WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, &utf8[at], length, nullptr, nullptr);
    return true;
}

}  // namespace

TextConverter::~TextConverter() = default;

bool TextConverter::open(const std::string& name) {
    for (unsigned page : codePagesOf(name)) {
        CPINFO info;
        if (page != 0 && GetCPInfo(page, &info)) {
            state = reinterpret_cast<void*>(std::uintptr_t(page));
            return true;
        }
    }
    return false;
}

// The code page's calls know no state between calls: a character cut by the end of the bytes
// is left for the next ones, found by taking back up to three bytes until the rest converts.
// Bytes that hold one no character starts with are taken a character at a time.
std::size_t TextConverter::convert(const char* bytes, std::size_t size, bool atEnd, std::string& utf8) {
    const unsigned page = codePage(state);
    for (std::size_t back = 0; back < 4 && back < size; ++back) {
        if (appendConverted(page, bytes, int(size - back), utf8)) {
            return size - back;
        }
    }
    std::size_t at = 0;
    while (at < size) {
        std::size_t length = 1;
        while (length <= 4 && at + length <= size && !appendConverted(page, bytes + at, int(length), utf8)) {
            ++length;
        }
        if (length <= 4 && at + length <= size) {
            at += length;
            continue;
        }
        if (!atEnd && size - at < 4) {
            break;  // a character the next bytes may finish
        }
        utf8 += replacement;
        ++at;
    }
    return at;
}

}  // namespace platform
