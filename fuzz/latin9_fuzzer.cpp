// UTF-8 to Latin-9 on any bytes, against a decoder written from the Unicode table of well-formed
// byte sequences: each well-formed sequence gives its character's Latin-9 byte or '?', each
// maximal ill-formed subpart gives one '?'.
#include "FuzzCheck.h"
#include "Latin9Table.h"

#include "ofLatin9.h"

#include <cstdint>
#include <string>

namespace {

// Well-formed UTF-8: a lead byte range, the sequence length and the range of the second byte
// (the later bytes are always 80..BF).
struct Form {
    unsigned char leadLow, leadHigh;
    int length;
    unsigned char secondLow, secondHigh;
};
const Form FORMS[] = {
    {0x00, 0x7F, 1, 0, 0},       {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF},
    {0xE1, 0xEC, 3, 0x80, 0xBF}, {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF},
    {0xF0, 0xF0, 4, 0x90, 0xBF}, {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

char latin9Of(char32_t codePoint) {
    for (const latin9::Replacement& r : latin9::REPLACEMENTS) {
        if (codePoint == r.codePoint) return char(r.code);
        if (codePoint == r.code) return '?';  // the Latin-1 character that Latin-9 replaced
    }
    return codePoint <= 0xFF ? char(codePoint) : '?';
}

std::string modelConversion(const std::string& in) {
    std::string out;
    std::size_t i = 0;
    while (i < in.size()) {
        const unsigned char lead = static_cast<unsigned char>(in[i]);
        const Form* form = nullptr;
        for (const Form& f : FORMS) {
            if (lead >= f.leadLow && lead <= f.leadHigh) form = &f;
        }
        if (!form) {  // not a lead byte at all
            out += '?';
            ++i;
            continue;
        }
        // Take bytes while they fit the form; a shortfall is one ill-formed subpart.
        char32_t codePoint = form->length == 1 ? lead : lead & (0xFF >> (form->length + 1));
        int taken = 1;
        for (; taken < form->length && i + std::size_t(taken) < in.size(); ++taken) {
            const unsigned char b = static_cast<unsigned char>(in[i + std::size_t(taken)]);
            const unsigned char low = taken == 1 ? form->secondLow : 0x80;
            const unsigned char high = taken == 1 ? form->secondHigh : 0xBF;
            if (b < low || b > high) break;
            codePoint = codePoint << 6 | (b & 0x3F);
        }
        out += taken == form->length ? latin9Of(codePoint) : '?';
        i += std::size_t(taken);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string in(reinterpret_cast<const char*>(data), size);
    const std::string converted = ofConvertUTF8ToLatin9(in);
    FUZZ_CHECK(converted == modelConversion(in), "conversion of %zu bytes differs from the model", size);
    return 0;
}
