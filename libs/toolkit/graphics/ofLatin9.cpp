#include "ofLatin9.h"

#include <Poco/Latin9Encoding.h>
#include <Poco/UTF8Encoding.h>

// Poco's TextConverter alone is not used: given an invalid lead byte it swallows the bytes
// after it, a line feed included. Validation is done here, one maximal ill-formed subpart
// at a time; Poco's encodings decode the well-formed sequences and map them to Latin-9.

namespace {

// Length of the well-formed sequence starting at text[i], or the number of bytes of the
// malformed prefix starting there (at least 1) as a negative value.
int sequenceLength(const unsigned char* text, int length) {
    unsigned char lead = text[0];
    if (lead < 0x80) return 1;
    int need;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 3;
        if (lead == 0xE0) low = 0xA0;        // overlong
        else if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 4;
        if (lead == 0xF0) low = 0x90;        // overlong
        else if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
    } else {
        return -1;  // continuation byte, C0, C1 or F5..FF
    }
    for (int k = 1; k < need; ++k) {
        if (k >= length) return -k;
        unsigned char b = text[k];
        bool ok = k == 1 ? (b >= low && b <= high) : (b >= 0x80 && b <= 0xBF);
        if (!ok) return -k;
    }
    return need;
}

}  // namespace

std::string ofConvertUTF8ToLatin9(const std::string& utf8) {
    static const Poco::UTF8Encoding from;
    static const Poco::Latin9Encoding to;
    std::string out;
    out.reserve(utf8.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    int size = int(utf8.size());
    for (int i = 0; i < size;) {
        int length = sequenceLength(bytes + i, size - i);
        if (length < 0) {
            out += '?';
            i += -length;
            continue;
        }
        int codePoint = from.queryConvert(bytes + i, length);
        unsigned char latin9;
        if (codePoint >= 0 && to.convert(codePoint, &latin9, 1) == 1) {
            out += char(latin9);
        } else {
            out += '?';
        }
        i += length;
    }
    return out;
}
