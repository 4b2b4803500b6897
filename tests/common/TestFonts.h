// Small font files written by the tests themselves, so that each font fault can be shown with a
// file whose every pixel is known:
//  - a bitmap-only font (BDF) with one glyph, 'A', at 1, 2, 4 or 8 bits per pixel;
//  - a TrueType font whose only glyph (glyph 0, which every character falls back to) is a square
//    far larger than any rasteriser accepts at the sizes the program uses.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace testfonts {

// The coverage level of pixel (x, y) of the BDF glyph, 0 .. 2^bitsPerPixel - 1: every level
// occurs, so a reader that takes the wrong bit or scale shows it.
inline int bdfLevel(int x, int y, int bitsPerPixel) {
    const int levels = 1 << bitsPerPixel;
    return (x * 7 + y * 3) % levels;
}

// The same pixel as 8-bit coverage: the level scaled so that the top level is 255.
inline unsigned char bdfCoverage(int x, int y, int bitsPerPixel) {
    const int top = (1 << bitsPerPixel) - 1;
    return static_cast<unsigned char>(bdfLevel(x, y, bitsPerPixel) * 255 / top);
}

// A BDF font with a single glyph 'A' of side x side pixels at the given depth (1, 2, 4 or 8).
inline std::string bdfFont(int side, int bitsPerPixel) {
    std::string s = side == 0 ? "0" : std::to_string(side);
    std::string text = "STARTFONT 2.1\n"
                       "FONT -test-block-medium-r-normal--" + s + "-" + s + "0-75-75-c-" + s + "0-iso10646-1\n"
                       "SIZE " + s + " 75 75 " + std::to_string(bitsPerPixel) + "\n"
                       "FONTBOUNDINGBOX " + s + " " + s + " 0 0\n"
                       "STARTPROPERTIES 2\nFONT_ASCENT " + s + "\nFONT_DESCENT 0\nENDPROPERTIES\n"
                       "CHARS 1\nSTARTCHAR A\nENCODING 65\nSWIDTH 1000 0\n"
                       "DWIDTH " + s + " 0\nBBX " + s + " " + s + " 0 0\nBITMAP\n";
    const int rowBits = side * bitsPerPixel;
    const int rowBytes = (rowBits + 7) / 8;
    for (int y = 0; y < side; ++y) {
        std::vector<unsigned char> row(static_cast<std::size_t>(rowBytes), 0);
        for (int x = 0; x < side; ++x) {
            const int bit = x * bitsPerPixel;  // most significant bits first
            const int shift = 8 - bitsPerPixel - bit % 8;
            row[static_cast<std::size_t>(bit / 8)] |= static_cast<unsigned char>(bdfLevel(x, y, bitsPerPixel) << shift);
        }
        char hex[3];
        for (unsigned char b : row) {
            std::snprintf(hex, sizeof hex, "%02X", b);
            text += hex;
        }
        text += "\n";
    }
    return text + "ENDCHAR\nENDFONT\n";
}

namespace detail {
inline void put16(std::string& out, int v) {
    out += char((v >> 8) & 0xFF);
    out += char(v & 0xFF);
}
inline void put32(std::string& out, uint32_t v) {
    put16(out, int(v >> 16));
    put16(out, int(v & 0xFFFF));
}
}  // namespace detail

// A TrueType font of one glyph: a square from -16000 to 16000 font units in a 16-unit em, that is
// 24,000 pixels across at 12 pixels and 100,000 at 50.
inline std::string enormousGlyphFont() {
    using detail::put16;
    using detail::put32;
    const int lo = -16000, hi = 16000;
    std::string head;
    put32(head, 0x00010000);  // version
    put32(head, 0x00010000);  // font revision
    put32(head, 0);           // checksum adjustment
    put32(head, 0x5F0F3CF5);  // magic
    put16(head, 0x000B);      // flags
    put16(head, 16);          // units per em
    head.append(16, '\0');    // created, modified
    put16(head, lo); put16(head, lo); put16(head, hi); put16(head, hi);
    put16(head, 0);           // mac style
    put16(head, 8);           // lowest readable size
    put16(head, 2);           // direction hint
    put16(head, 1);           // long offsets in loca
    put16(head, 0);           // glyph data format

    std::string hhea;
    put32(hhea, 0x00010000);
    put16(hhea, hi); put16(hhea, lo); put16(hhea, 0);  // ascender, descender, line gap
    put16(hhea, hi);                                    // advance width max
    put16(hhea, lo); put16(hhea, 0); put16(hhea, hi);   // min lsb, min rsb, x max extent
    put16(hhea, 1); put16(hhea, 0); put16(hhea, 0);     // caret
    hhea.append(8, '\0');
    put16(hhea, 0);  // metric data format
    put16(hhea, 1);  // horizontal metrics

    std::string maxp;
    put32(maxp, 0x00010000);
    put16(maxp, 1);  // glyphs
    put16(maxp, 4);  // points
    put16(maxp, 1);  // contours
    put16(maxp, 0); put16(maxp, 0);
    put16(maxp, 2);  // zones
    maxp.append(16, '\0');

    std::string hmtx;
    put16(hmtx, hi);
    put16(hmtx, lo);

    std::string glyf;
    put16(glyf, 1);  // one contour
    put16(glyf, lo); put16(glyf, lo); put16(glyf, hi); put16(glyf, hi);
    put16(glyf, 3);  // last point of the contour
    put16(glyf, 0);  // no instructions
    glyf.append(4, char(0x01));  // four on-curve points, full 16-bit deltas
    for (int dx : {lo, hi - lo, 0, lo - hi}) put16(glyf, dx);
    for (int dy : {lo, 0, hi - lo, 0}) put16(glyf, dy);
    while (glyf.size() % 4 != 0) glyf += '\0';

    std::string loca;
    put32(loca, 0);
    put32(loca, uint32_t(glyf.size()));

    const std::vector<std::pair<std::string, std::string>> tables = {
        {"glyf", glyf}, {"head", head}, {"hhea", hhea}, {"hmtx", hmtx}, {"loca", loca}, {"maxp", maxp}};
    std::string font;
    put32(font, 0x00010000);
    put16(font, int(tables.size()));
    put16(font, 64); put16(font, 2); put16(font, int(tables.size()) * 16 - 64);
    uint32_t offset = uint32_t(12 + 16 * tables.size());
    std::string body;
    for (const auto& [tag, data] : tables) {
        font += tag;
        put32(font, 0);  // checksum: not checked by readers
        put32(font, offset + uint32_t(body.size()));
        put32(font, uint32_t(data.size()));
        body += data;
        while (body.size() % 4 != 0) body += '\0';
    }
    return font + body;
}

}  // namespace testfonts
