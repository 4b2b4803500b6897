#include "TextCleaner.h"

#include <Poco/UTF8Encoding.h>

#include <algorithm>
#include <array>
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
        // Most texts are plain ASCII: copied in runs.
        const std::size_t runStart = i;
        while (i < text.size() && isPlainAscii(static_cast<unsigned char>(text[i]))) {
            ++i;
        }
        std::memcpy(out, text.data() + runStart, i - runStart);
        out += i - runStart;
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

bool isKeptAsWritten(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return isPlainAscii(static_cast<unsigned char>(c)); });
}
