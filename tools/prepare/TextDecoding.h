// The third stage of reading an input: its decompressed bytes as UTF-8 text. A byte order mark
// says UTF-8 or UTF-16 whatever the encoding given; otherwise the encoding the user named
// (Latin-1 and Windows-1252 by table, any other by the system's converter) or UTF-8 as it is.
#pragma once

#include "TextEncoding.h"
#include "TextConverter.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TextDecoding {
public:
    // Up to `size` bytes from below, 0 only at the end, -1 on a failure said below.
    using Pull = std::function<std::ptrdiff_t(char* into, std::size_t size)>;

    // Whether the system converts an encoding of that name.
    static bool converts(const std::string& name);

    // Starts on a text (a member of an archive each): false with error() set when its first
    // bytes cannot be read (error() then empty: below says why) or are UTF-32.
    bool start(Pull pull, const TextEncoding& encoding);

    // Up to `size` bytes of UTF-8, 0 only at the end, however small `size` is; -1 on a failure.
    std::ptrdiff_t read(char* into, std::size_t size);
    const std::string& error() const { return errorText; }

private:
    enum class Decoding { None, Table, Utf16, Converter };
    std::ptrdiff_t fillStage();
    std::size_t decode(char* into, std::size_t room);
    std::size_t decodeTable(char* into, std::size_t room);
    std::size_t decodeUtf16(char* into, std::size_t room);
    std::size_t decodeConverted(char* into, std::size_t room);

    Pull pull;
    Decoding decoding = Decoding::None;
    const struct ByteTable* table = nullptr;
    bool bigEndian = false;
    std::unique_ptr<platform::TextConverter> converter;
    std::string converted;  // by the converter, not yet handed out
    std::size_t convertedPos = 0;
    std::vector<char> stage;  // decompressed bytes not yet decoded
    std::size_t stagePos = 0;
    std::size_t stageEnd = 0;
    bool textEnded = false;
    char pending[4] = {};  // a character decoded for a read with less room than it needs
    std::size_t pendingPos = 0;
    std::size_t pendingEnd = 0;
    std::string errorText;
};
