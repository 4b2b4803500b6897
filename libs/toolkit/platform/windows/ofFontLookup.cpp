// Windows keeps its installed fonts in the fonts folder and names each file in the registry, one
// value per file: "Arial Bold (TrueType)" = "arialbd.ttf" (a file name in the fonts folder, or a
// full path for a font installed for one user only). A file holding several faces is named
// "Cambria & Cambria Math (TrueType)".
#include "ofFontLookup.h"

#include "ofWideText.h"

#include <windows.h>

#include <cwctype>

namespace {

bool equalIgnoringCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(a[i]) != std::towlower(b[i])) {
            return false;
        }
    }
    return true;
}

// Whether the registry's value name names `name`: one of its "&"-separated names, without the
// trailing "(TrueType)" or "(OpenType)".
bool namesFont(std::wstring valueName, const std::wstring& name) {
    const std::size_t bracket = valueName.rfind(L" (");
    if (bracket != std::wstring::npos && valueName.back() == L')') {
        valueName.resize(bracket);
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t end = valueName.find(L" & ", start);
        if (equalIgnoringCase(valueName.substr(start, end - start), name)) {
            return true;
        }
        if (end == std::wstring::npos) {
            return false;
        }
        start = end + 3;
    }
}

std::wstring fontsFolder() {
    wchar_t windows[MAX_PATH];
    const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::wstring(windows, n) + L"\\Fonts\\" : std::wstring();
}

// The file that the fonts key under `root` names for `name`, or "".
std::wstring findIn(HKEY root, const std::wstring& name) {
    HKEY key;
    if (RegOpenKeyExW(root, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
        return std::wstring();
    }
    std::wstring found;
    for (DWORD i = 0; found.empty(); ++i) {
        wchar_t valueName[16384];  // the longest value name the registry allows
        DWORD nameLength = sizeof(valueName) / sizeof(valueName[0]);
        wchar_t file[MAX_PATH];
        DWORD fileBytes = sizeof(file);
        DWORD type = 0;
        const LONG status = RegEnumValueW(key, i, valueName, &nameLength, nullptr, &type,
                                          reinterpret_cast<BYTE*>(file), &fileBytes);
        if (status == ERROR_NO_MORE_ITEMS) {
            break;
        }
        if (status != ERROR_SUCCESS || type != REG_SZ || fileBytes < sizeof(wchar_t) ||
            !namesFont(std::wstring(valueName, nameLength), name)) {
            continue;
        }
        std::wstring path(file, fileBytes / sizeof(wchar_t));
        path.resize(path.find(L'\0') == std::wstring::npos ? path.size() : path.find(L'\0'));
        const bool relative = path.find(L'\\') == std::wstring::npos && path.find(L'/') == std::wstring::npos;
        found = relative ? fontsFolder() + path : path;
        if (GetFileAttributesW(found.c_str()) == INVALID_FILE_ATTRIBUTES) {
            found.clear();  // a stale entry: the file is gone
        }
    }
    RegCloseKey(key);
    return found;
}

}  // namespace

std::string ofFindSystemFontPath(const std::string& name) {
    if (name.empty()) {
        return "";
    }
    const std::wstring wide = ofWiden(name);
    std::wstring path = findIn(HKEY_LOCAL_MACHINE, wide);
    if (path.empty()) {
        path = findIn(HKEY_CURRENT_USER, wide);
    }
    return ofNarrow(path);
}
