#include "TextCleaner.h"

#include <cstdint>

namespace {

const char replacementCharacter[] = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence at the start of `s` (1 to 4), or 0 if it is not valid:
// no overlong forms, no surrogates, nothing beyond U+10FFFF.
std::size_t validSequenceLength(std::string_view s) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    uint32_t lowest = 0;
    uint32_t code = 0;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, lowest = 0x80, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, lowest = 0x800, code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, lowest = 0x10000, code = lead & 0x07;
    } else {
        return 0;
    }
    if (s.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (byte(i) & 0x3F);
    }
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return length;
}

bool isC1Control(std::string_view sequence) {
    return sequence.size() == 2 && static_cast<unsigned char>(sequence[0]) == 0xC2 &&
           static_cast<unsigned char>(sequence[1]) < 0xA0;
}

}  // namespace

void appendCleanText(std::string_view text, std::string& out) {
    if (!text.empty() && text[0] == '#') {
        out.push_back(' ');
    }
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out.push_back(c < 0x20 || c == 0x7F || c == ',' ? ' ' : char(c));
            ++i;
            continue;
        }
        const std::size_t length = validSequenceLength(text.substr(i));
        if (length == 0) {
            out += replacementCharacter;
            ++i;
        } else if (isC1Control(text.substr(i, length))) {
            out.push_back(' ');
            i += length;
        } else {
            out.append(text.data() + i, length);
            i += length;
        }
    }
}

std::string cleanText(std::string_view text) {
    std::string out;
    appendCleanText(text, out);
    return out;
}
