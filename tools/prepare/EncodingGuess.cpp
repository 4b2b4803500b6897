#include "EncodingGuess.h"

#include "TextConverter.h"

#include <vector>

namespace {

struct Candidate {
    const char* name;
    const char* what;
    // Whether a code point is of the script the encoding is used for; `share` of the sample's
    // characters beyond ASCII must be.
    bool (*ofScript)(unsigned);
    double share;
};

bool isCjk(unsigned c) {
    return c >= 0x4E00 && c <= 0x9FFF;
}
bool isKana(unsigned c) {
    return c >= 0x3040 && c <= 0x30FF;
}
bool isHangul(unsigned c) {
    return c >= 0xAC00 && c <= 0xD7A3;
}
bool isLowerCyrillic(unsigned c) {
    return c >= 0x0430 && c <= 0x044F;
}

// Japanese first: its kana tell it from Chinese, which reads most double bytes as ideographs.
const Candidate candidates[] = {
    {"shift_jis", "Japanese (Shift_JIS)", isKana, 0.2},
    {"euc-jp", "Japanese (EUC-JP)", isKana, 0.2},
    // Korean text is nearly all Hangul, seldom Hanja; Chinese text read as EUC-KR gives a mix.
    {"euc-kr", "Korean (EUC-KR)", isHangul, 0.9},
    {"gb18030", "Chinese (GBK or GB18030)", isCjk, 0.6},
    {"big5", "Chinese (Big5)", isCjk, 0.6},
    // Cyrillic text is mostly small letters, which the two encodings put in different halves.
    {"koi8-r", "Russian (KOI8-R)", isLowerCyrillic, 0.6},
    {"windows-1251", "Cyrillic (Windows-1251)", isLowerCyrillic, 0.6},
};

std::vector<unsigned> codePoints(const std::string& utf8) {
    std::vector<unsigned> out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        unsigned c = length == 1 ? b : b & (0x3F >> (length - 1));
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        out.push_back(c);
        i += length;
    }
    return out;
}

// Whether `sample` read as `candidate` holds no byte the encoding lacks and enough of its script.
bool fits(const Candidate& candidate, const std::string& sample) {
    platform::TextConverter converter;
    if (!converter.open(candidate.name)) {
        return false;
    }
    std::string utf8;
    converter.convert(sample.data(), sample.size(), true, utf8);
    std::size_t beyond = 0;
    std::size_t ofScript = 0;
    for (unsigned c : codePoints(utf8)) {
        if (c == 0xFFFD) {
            return false;
        }
        beyond += c >= 0x80 ? 1 : 0;
        ofScript += candidate.ofScript(c) ? 1 : 0;
    }
    return beyond > 0 && double(ofScript) >= candidate.share * double(beyond);
}

}  // namespace

EncodingGuess guessEncoding(const std::string& sample) {
    std::size_t high = 0;
    std::size_t runs = 0;
    bool c1 = false;
    for (std::size_t i = 0; i < sample.size(); ++i) {
        const auto b = static_cast<unsigned char>(sample[i]);
        if (b >= 0x80) {
            ++high;
            runs += i == 0 || static_cast<unsigned char>(sample[i - 1]) < 0x80 ? 1 : 0;
            c1 = c1 || b < 0xA0;
        }
    }
    // Accented letters come one at a time inside words.
    if (high > 0 && double(high) <= 1.5 * double(runs)) {
        return c1 ? EncodingGuess{"cp1252", "Windows-1252"} : EncodingGuess{"latin1", "Latin-1"};
    }
    for (const Candidate& candidate : candidates) {
        if (fits(candidate, sample)) {
            return {candidate.name, candidate.what};
        }
    }
    return {};
}
