/*
 * Turns pulled bytes into UTF-8. start() fills the stage and chooses one decoding from the first
 * bytes and the given encoding; it must succeed before read() is called. read() hands out
 * `pending` first, then has decode() work on the stage, and refills the stage when nothing whole
 * is left in it. stagePos and stageEnd bound the bytes still to decode, and a decoder moves
 * stagePos past just what it used, so a character cut by the end of a pull waits for its other
 * bytes.
 */
#include "TextDecoding.h"

#include <Poco/Latin1Encoding.h>
#include <Poco/UTF8Encoding.h>
#include <Poco/Windows1252Encoding.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr std::size_t stageBytes = std::size_t(256) << 10;
constexpr int replacement = 0xFFFD;

// The UTF-8 of `codePoint` at `out`: its length, 1 to 4.
std::size_t putUtf8(int codePoint, char* out) {
    // The number is not checked here: decodeUtf16() replaces lone surrogates before it calls.
    const auto c = unsigned(codePoint);
    if (c < 0x80) {
        out[0] = char(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = char(0xC0 | (c >> 6));
        out[1] = char(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = char(0xE0 | (c >> 12));
        out[1] = char(0x80 | ((c >> 6) & 0x3F));
        out[2] = char(0x80 | (c & 0x3F));
        return 3;
    }
    // U+1F600 becomes F0 9F 98 80: the top three bits, then three groups of six.
    out[0] = char(0xF0 | (c >> 18));
    out[1] = char(0x80 | ((c >> 12) & 0x3F));
    out[2] = char(0x80 | ((c >> 6) & 0x3F));
    out[3] = char(0x80 | (c & 0x3F));
    return 4;
}

}  // namespace

// Each byte's UTF-8 form, from the encoding's table of code points; bytes the encoding leaves
// undefined become U+FFFD.
struct ByteTable {
    // Three bytes are enough, since both encodings and U+FFFD (EF BF BD) stay below U+10000.
    std::array<std::array<char, 3>, 256> bytes{};
    std::array<unsigned char, 256> lengths{};

    ByteTable(const Poco::TextEncoding& encoding, std::initializer_list<int> undefined) {
        const Poco::TextEncoding::CharacterMap& map = encoding.characterMap();
        for (int b = 0; b < 256; ++b) {
            const bool none = map[b] < 0 || std::find(undefined.begin(), undefined.end(), b) != undefined.end();
            char out[4];
            // In Windows-1252 the byte 0x80 is U+20AC, stored as E2 82 AC with length 3; 0xE9 is
            // U+00E9, stored as C3 A9 with length 2.
            lengths[std::size_t(b)] = static_cast<unsigned char>(putUtf8(none ? replacement : map[b], out));
            std::memcpy(bytes[std::size_t(b)].data(), out, lengths[std::size_t(b)]);
        }
    }
};

namespace {

// Both tables are built on the first call and last as long as the program, so start() can keep a
// pointer to one. Any kind but Latin1 gets Windows-1252; start() has dealt with Utf8 and Named
// before it calls.
const ByteTable& tableFor(TextEncoding::Kind kind) {
    static const ByteTable latin1{Poco::Latin1Encoding(), {}};
    // Poco gives the five bytes Windows-1252 does not define a space.
    static const ByteTable cp1252{Poco::Windows1252Encoding(), {0x81, 0x8D, 0x8F, 0x90, 0x9D}};
    return kind == TextEncoding::Latin1 ? latin1 : cp1252;
}

}  // namespace

bool TextDecoding::converts(const std::string& name) {
    platform::TextConverter converter;
    return converter.open(name);
}

bool TextDecoding::start(Pull from, const TextEncoding& encoding) {
    pull = std::move(from);
    decoding = Decoding::None;
    stage.resize(stageBytes);
    stagePos = stageEnd = 0;
    pendingPos = pendingEnd = 0;
    converted.clear();
    convertedPos = 0;
    textEnded = false;
    // A pull may bring fewer bytes than asked for, and the marks below need up to four. A shorter
    // text leaves the loop through textEnded, which is why each test checks stageEnd first.
    while (stageEnd < 4 && !textEnded) {
        if (fillStage() < 0) {
            return false;
        }
    }
    const auto* b = reinterpret_cast<const unsigned char*>(stage.data());
    const bool utf8Mark = stageEnd >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF;
    if (stageEnd >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
        // FF FE 00 00 begins with the little-endian UTF-16 mark, so this must be tested before
        // UTF-16 is settled on.
        if (stageEnd >= 4 && b[0] == 0xFF && b[2] == 0 && b[3] == 0) {
            errorText = "is UTF-32 text, which is not read; convert it to UTF-8 first (iconv -f UTF-32 -t UTF-8)";
            return false;
        }
        decoding = Decoding::Utf16;
        bigEndian = b[0] == 0xFE;
        stagePos = 2;
    } else if (encoding == TextEncoding::Named && !utf8Mark) {
        converter = std::make_unique<platform::TextConverter>();
        if (!converter->open(encoding.name)) {
            errorText = "the system converts no encoding named " + encoding.name;
            return false;
        }
        decoding = Decoding::Converter;
    } else if (encoding != TextEncoding::Utf8 && !utf8Mark) {
        decoding = Decoding::Table;
        table = &tableFor(encoding.kind);
    }
    return true;
}

// Moves what is left of the stage to its front and pulls more behind it: the bytes pulled, 0
// at the end, -1 on a failure.
std::ptrdiff_t TextDecoding::fillStage() {
    const std::size_t left = stageEnd - stagePos;
    // The undecoded bytes, such as half of a UTF-16 unit, must stay directly before the new ones.
    // The two ranges can overlap, hence memmove.
    std::memmove(stage.data(), stage.data() + stagePos, left);
    stagePos = 0;
    stageEnd = left;
    const std::ptrdiff_t got = pull(stage.data() + left, stage.size() - left);
    textEnded = got <= 0;
    stageEnd += got > 0 ? std::size_t(got) : 0;
    return got;
}

std::size_t TextDecoding::decodeTable(char* into, std::size_t room) {
    std::size_t out = 0;
    // Three bytes are copied whatever the length, so three must be free; the next character
    // overwrites the surplus.
    while (stagePos < stageEnd && out + 3 <= room) {
        const auto b = static_cast<unsigned char>(stage[stagePos++]);
        std::memcpy(into + out, table->bytes[b].data(), 3);
        out += table->lengths[b];
    }
    return out;
}

std::size_t TextDecoding::decodeUtf16(char* into, std::size_t room) {
    const auto* s = reinterpret_cast<const unsigned char*>(stage.data());
    auto unit = [&](std::size_t at) { return bigEndian ? (s[at] << 8) | s[at + 1] : s[at] | (s[at + 1] << 8); };
    std::size_t out = 0;
    while (out + 4 <= room) {
        const std::size_t left = stageEnd - stagePos;
        if (left < 2) {
            if (left == 1 && textEnded) {
                ++stagePos;  // half a unit, at the end
                out += putUtf8(replacement, into + out);
            }
            break;
        }
        int codePoint = unit(stagePos);
        std::size_t length = 2;
        if (codePoint >= 0xD800 && codePoint < 0xDC00) {
            if (left < 4 && !textEnded) {
                break;  // the rest of a pair is in the next bytes
            }
            // With no whole unit left at the end of the text, 0 stands in, which is no low
            // surrogate.
            const int low = left >= 4 ? unit(stagePos + 2) : 0;
            if (low >= 0xDC00 && low < 0xE000) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
                length = 4;
            } else {
                // The length stays 2, so the unit after a lone high surrogate is read on its own:
                // D800 0041 gives U+FFFD, then "A".
                codePoint = replacement;
            }
        } else if (codePoint >= 0xDC00 && codePoint < 0xE000) {
            codePoint = replacement;
        }
        stagePos += length;
        out += putUtf8(codePoint, into + out);
    }
    return out;
}

std::size_t TextDecoding::decodeConverted(char* into, std::size_t room) {
    // More is converted only once the earlier output is all handed out. Bytes the converter does
    // not count as used stay in the stage for the next call.
    if (convertedPos == converted.size()) {
        converted.clear();
        convertedPos = 0;
        stagePos += converter->convert(stage.data() + stagePos, stageEnd - stagePos, textEnded, converted);
    }
    const std::size_t n = std::min(room, converted.size() - convertedPos);
    std::memcpy(into, converted.data() + convertedPos, n);
    convertedPos += n;
    return n;
}

// Decodes from the stage into `into` as far as both go; the bytes written, 0 when the stage
// holds no whole character.
std::size_t TextDecoding::decode(char* into, std::size_t room) {
    switch (decoding) {
    case Decoding::Table:
        return decodeTable(into, room);
    case Decoding::Utf16:
        return decodeUtf16(into, room);
    case Decoding::Converter:
        return decodeConverted(into, room);
    case Decoding::None:
        break;
    }
    const std::size_t n = std::min(room, stageEnd - stagePos);
    std::memcpy(into, stage.data() + stagePos, n);
    stagePos += n;
    return n;
}

// Loops until `size` bytes are there or the text ends, so a short count means the end. A failure
// gives -1 even when some bytes were already copied.
std::ptrdiff_t TextDecoding::read(char* into, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        if (pendingPos < pendingEnd) {
            const std::size_t n = std::min(size - got, pendingEnd - pendingPos);
            std::memcpy(into + got, pending + pendingPos, n);
            pendingPos += n;
            got += n;
            continue;
        }
        if (decoding == Decoding::None && stagePos == stageEnd) {
            // Plain UTF-8 goes straight to the caller, not through the stage.
            const std::ptrdiff_t n = textEnded ? 0 : pull(into + got, size - got);
            if (n < 0) {
                return -1;
            }
            if (n == 0) {
                textEnded = true;
                break;
            }
            got += std::size_t(n);
            continue;
        }
        // A character may need four bytes: one decoded for less room is handed out in parts.
        const bool roomy = size - got >= sizeof pending;
        // Given less than its minimum room, decodeTable() or decodeUtf16() would return 0, which
        // is taken below to mean that the stage needs more bytes.
        const std::size_t n = roomy ? decode(into + got, size - got) : decode(pending, sizeof pending);
        if (roomy) {
            got += n;
        } else {
            pendingPos = 0;
            pendingEnd = n;
        }
        if (n == 0) {
            // At the end the stage is decoded to its last byte, so nothing decoded means none left.
            if (textEnded && stagePos == stageEnd && convertedPos == converted.size()) {
                break;
            }
            // A pull of 0 bytes sets textEnded and the loop goes round once more, so that the
            // decoder can finish what it held back: a last odd UTF-16 byte becomes U+FFFD only
            // then.
            if (fillStage() < 0) {
                return -1;
            }
        }
    }
    return std::ptrdiff_t(got);
}
