// The eight codes where Latin-9 differs from Latin-1, written out for the fuzz targets' oracles.
#pragma once

namespace latin9 {

struct Replacement {
    unsigned char code;
    char32_t codePoint;
};
inline constexpr Replacement REPLACEMENTS[] = {{0xA4, 0x20AC}, {0xA6, 0x0160}, {0xA8, 0x0161}, {0xB4, 0x017D},
                                               {0xB8, 0x017E}, {0xBC, 0x0152}, {0xBD, 0x0153}, {0xBE, 0x0178}};

// The Unicode code point of a Latin-9 code.
inline char32_t codePointOf(unsigned char code) {
    for (const Replacement& r : REPLACEMENTS) {
        if (code == r.code) return r.codePoint;
    }
    return code;
}

}  // namespace latin9
