#include "TextCleaner.h"

#include <Poco/UTF8Encoding.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

const char replacementCharacter[3] = {'\xEF', '\xBF', '\xBD'};  // U+FFFD

// Length of the well-formed UTF-8 sequence at the start of `s` (1 to 4), or 0 if it is not:
// Poco's check rejects overlong forms, surrogates and anything beyond U+10FFFF.
std::size_t validSequenceLength(std::string_view s) {
    static const Poco::UTF8Encoding utf8;
    const auto* bytes = reinterpret_cast<const unsigned char*>(s.data());
    const int length = utf8.sequenceLength(bytes, int(std::min<std::size_t>(s.size(), 4)));
    const bool wellFormed = length >= 1 && std::size_t(length) <= s.size() && Poco::UTF8Encoding::isLegal(bytes, length);
    return wellFormed ? std::size_t(length) : 0;
}

// A byte copied as it is: printable ASCII other than the comma. Looked up, since it is asked of
// every byte of every text.
constexpr std::array<bool, 256> plainAscii = [] {
    std::array<bool, 256> table{};
    for (int c = 0x20; c < 0x7F; ++c) {
        table[std::size_t(c)] = c != ',';
    }
    return table;
}();

bool isPlainAscii(unsigned char c) {
    return plainAscii[c];
}

uint64_t eightBytes(const char* p) {
    uint64_t word;
    std::memcpy(&word, p, sizeof(word));
    return word;
}

// Whether each of the eight bytes in `word` is plain ASCII, all compared at once: none below
// 0x20, none above 0x7E, none a comma (the tests for a byte below or above a bound that hold
// for every byte of a word at a time).
bool allPlainAscii(uint64_t word) {
    constexpr uint64_t ones = ~uint64_t(0) / 255;
    constexpr uint64_t highBits = ones * 0x80;
    auto anyBelow = [&](uint64_t w, uint64_t n) { return (w - ones * n) & ~w & highBits; };
    const uint64_t control = anyBelow(word, 0x20);
    const uint64_t pastTilde = ((word + ones * (127 - 0x7E)) | word) & highBits;
    const uint64_t comma = anyBelow(word ^ (ones * ','), 1);
    return (control | pastTilde | comma) == 0;
}

bool isC1Control(std::string_view sequence) {
    return sequence.size() == 2 && static_cast<unsigned char>(sequence[0]) == 0xC2 &&
           static_cast<unsigned char>(sequence[1]) < 0xA0;
}

}  // namespace

char* writeCleanText(std::string_view text, char* out) {
    if (!text.empty() && text[0] == '#') {
        *out++ = ' ';
    }
    std::size_t i = 0;
    while (i < text.size()) {
        // Most texts are plain ASCII: copied eight bytes at a time, then byte by byte.
        for (uint64_t word = 0; i + 8 <= text.size() && allPlainAscii(word = eightBytes(text.data() + i)); i += 8) {
            std::memcpy(out, &word, 8);
            out += 8;
        }
        for (; i < text.size() && isPlainAscii(static_cast<unsigned char>(text[i])); ++i) {
            *out++ = text[i];
        }
        if (i == text.size()) {
            break;
        }
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {  // a control character or a comma
            *out++ = ' ';
            ++i;
            continue;
        }
        const std::size_t length = validSequenceLength(text.substr(i));
        if (length == 0) {
            std::memcpy(out, replacementCharacter, 3);
            out += 3;
            ++i;
        } else if (isC1Control(text.substr(i, length))) {
            *out++ = ' ';
            i += length;
        } else {
            std::memcpy(out, text.data() + i, length);
            out += length;
            i += length;
        }
    }
    return out;
}

void appendCleanText(std::string_view text, std::string& out) {
    const std::size_t before = out.size();
    out.resize(before + maxCleanBytes(text.size()));
    char* const end = writeCleanText(text, out.data() + before);
    out.resize(std::size_t(end - out.data()));
}

std::string cleanText(std::string_view text) {
    std::string out;
    appendCleanText(text, out);
    return out;
}

bool isValidUtf8From(std::string_view text, std::size_t i) {
    constexpr uint64_t highBits = ~uint64_t(0) / 255 * 0x80;
    while (i < text.size()) {
        // ASCII, the most of every log, eight bytes at a time.
        if (i + 8 <= text.size() && (eightBytes(text.data() + i) & highBits) == 0) {
            i += 8;
        } else if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
        } else {
            const std::size_t length = validSequenceLength(text.substr(i));
            if (length == 0) {
                return false;
            }
            i += length;
        }
    }
    return true;
}

bool isKeptAsWritten(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return isPlainAscii(static_cast<unsigned char>(c)); });
}

std::string messageText(std::string_view cut) {
    std::string quoted;
    for (std::size_t i = 0; i < cut.size();) {
        const unsigned char c = static_cast<unsigned char>(cut[i]);
        if (c < 0x80) {
            quoted += c < 0x20 || c == 0x7F ? ' ' : char(c);
            ++i;
            continue;
        }
        const std::size_t length = validSequenceLength(cut.substr(i));
        if (length == 0) {
            quoted.append(replacementCharacter, sizeof replacementCharacter);
            ++i;
        } else {
            quoted += isC1Control(cut.substr(i, length)) ? std::string(" ") : std::string(cut.substr(i, length));
            i += length;
        }
    }
    return quoted;
}

std::string quotedField(std::string_view text) {
    constexpr std::size_t quotedBytes = 40;
    return "\"" + messageText(text.substr(0, quotedBytes)) + (text.size() > quotedBytes ? "...\"" : "\"");
}
