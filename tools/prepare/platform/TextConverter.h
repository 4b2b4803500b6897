// Conversion from an encoding the system knows by name into UTF-8: iconv on POSIX systems, the
// code pages of MultiByteToWideChar on Windows. One source per operating system
// (platform/posix, platform/windows), chosen by the build.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

class TextConverter {
public:
    TextConverter() = default;
    ~TextConverter();
    TextConverter(const TextConverter&) = delete;
    TextConverter& operator=(const TextConverter&) = delete;

    // False when the system converts no encoding of that name (any case, "GBK", "shift_jis").
    bool open(const std::string& name);

    // Appends to `utf8` the characters that begin in [bytes, bytes + size) and end there too (at
    // `atEnd`, all of them); a byte that starts no character of the encoding becomes U+FFFD.
    // The bytes used; the rest begin a character that goes on in the bytes to come.
    std::size_t convert(const char* bytes, std::size_t size, bool atEnd, std::string& utf8);

private:
    void* state = nullptr;  // the system's own
};

}  // namespace platform
