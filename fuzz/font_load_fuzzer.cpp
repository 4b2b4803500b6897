// Font loading from mutated font files, without OpenGL (the load up to the atlas image).
//
// Input: one option byte (bit 0: anti-aliased, bit 1: full character set, bit 2: outlines,
// bits 3-4: size 12, 50, 3 or 24 at 72 dpi, bit 5: large glyphs allowed), then the font file's
// bytes. A load that fails must leave the font unloaded; a load that succeeds must give a whole
// glyph table whose cells lie apart inside a power-of-two atlas that is white, with coverage
// only inside the glyphs, and each glyph's metrics and coverage must be what FreeType itself
// renders for it.
//
// Mutated fonts easily come out huge (a tiny em in font units, coordinates far out, a bitmap
// box of thousands of pixels), and one such load costs as much as hundreds of ordinary ones.
// Unless bit 5 is set, a scalable font is therefore asked for at a size small enough to keep
// its largest glyph within MAX_GLYPH_SIDE pixels, and a bitmap font with a larger glyph is not
// loaded; the kept inputs with bit 5 hold the paths of glyphs too large for any atlas.
#include "FreeTypeLibrary.h"
#include "FuzzCheck.h"
#include "MemoryFile.h"

#include "ofLog.h"
#include "ofTrueTypeFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int BORDER = 3;  // the font's transparent margin around every glyph in the atlas
constexpr std::int64_t MAX_ATLAS_SIDE = 4096;  // the largest atlas a load builds
// Pixels a glyph may reach from the baseline or across, unless the input asks for large glyphs:
// the atlas of a full set of such glyphs has a side of 512 at most, not 4096. (Building and
// checking the atlas costs about as much per texel as the rest of the load per pixel.)
constexpr FT_Pos MAX_GLYPH_SIDE = 16;

struct Cell {
    int left, top, width, height;  // the glyph bitmap's pixels in the atlas
};

Cell cellOf(const charProps& g, int side) {
    // Exact: the side is a power of two.
    return Cell{int(g.texLeft * float(side)), int(g.texTop * float(side)), g.bitmapWidth, g.bitmapRows};
}

bool apart(const Cell& a, const Cell& b) {
    // Cells with their margins may touch but not overlap.
    return a.left + a.width + BORDER <= b.left - BORDER || b.left + b.width + BORDER <= a.left - BORDER ||
           a.top + a.height + BORDER <= b.top - BORDER || b.top + b.height + BORDER <= a.top - BORDER;
}

void checkGlyphs(const ofTrueTypeFont& font, const ofPixels& atlas, bool fullCharacterSet) {
    const std::vector<charProps>& glyphs = font.getGlyphs();
    const int count = characterCount(fullCharacterSet);
    FUZZ_CHECK(font.getNumCharacters() == count && int(glyphs.size()) == count, "%d records, %zu in the table",
               font.getNumCharacters(), glyphs.size());
    const int side = atlas.getWidth();
    FUZZ_CHECK(side > 0 && atlas.getHeight() == side && (side & (side - 1)) == 0 && atlas.getNumChannels() == 4,
               "atlas %d x %d with %d channels", atlas.getWidth(), atlas.getHeight(), atlas.getNumChannels());

    std::vector<Cell> cells;
    std::vector<bool> covered(std::size_t(side) * std::size_t(side), false);
    for (int i = 0; i < count; ++i) {
        const charProps& g = glyphs[std::size_t(i)];
        FUZZ_CHECK(g.character == i && g.bitmapWidth >= 0 && g.bitmapRows >= 0 && g.texelWidth == g.bitmapWidth &&
                       g.texelHeight == g.bitmapRows && g.quadLeft == g.bitmapLeft &&
                       g.quadRight == float(g.bitmapLeft + g.bitmapWidth) &&
                       g.quadBottom == float(g.bitmapRows - g.bitmapTop) && g.quadTop == float(-g.bitmapTop),
                   "record %d is inconsistent", i);
        const Cell c = cellOf(g, side);
        FUZZ_CHECK(c.left >= BORDER && c.top >= BORDER && c.left + c.width + BORDER <= side &&
                       c.top + c.height + BORDER <= side,
                   "record %d: cell (%d, %d) %d x %d outside the %d atlas", i, c.left, c.top, c.width, c.height, side);
        FUZZ_CHECK(g.texRight == (g.texelWidth + float(c.left)) / float(side) &&
                       g.texBottom == (g.texelHeight + float(c.top)) / float(side),
                   "record %d: texture coordinates do not span its bitmap", i);
        for (const Cell& other : cells) {
            FUZZ_CHECK(apart(c, other), "record %d overlaps an earlier cell", i);
        }
        cells.push_back(c);
        for (int y = c.top; y < c.top + c.height; ++y) {
            for (int x = c.left; x < c.left + c.width; ++x) covered[std::size_t(y) * std::size_t(side) + std::size_t(x)] = true;
        }
    }
    const unsigned char* texel = atlas.getPixels();
    for (std::size_t i = 0; i < covered.size(); ++i, texel += 4) {
        FUZZ_CHECK(texel[0] == 255 && texel[1] == 255 && texel[2] == 255, "texel %zu is not white", i);
        FUZZ_CHECK(covered[i] || texel[3] == 0, "texel %zu outside every glyph has coverage %d", i, texel[3]);
    }
}

// The oracle: the same bytes opened by FreeType directly, each glyph rendered as the load asks,
// compared with its record and with its pixels in the atlas.
class FreeTypeOracle {
public:
    FreeTypeOracle(const std::uint8_t* bytes, std::size_t size, int fontSize) : face(bytes, size, fontSize) {
        FUZZ_CHECK(face, "the font loaded, but FreeType cannot open its bytes");
    }

    void check(const ofTrueTypeFont& font, const ofPixels& atlas, bool antialiased) {
        const int side = atlas.getWidth();
        for (int i = 0; i < font.getNumCharacters(); ++i) {
            const charProps& g = font.getGlyphs()[std::size_t(i)];
            if (FT_Load_Glyph(face.get(), face.glyphIndexAt(i), FT_LOAD_DEFAULT) != 0) {
                FUZZ_CHECK(g.bitmapWidth == 0 && g.bitmapRows == 0 && g.advance == 0,
                           "record %d: a glyph that does not load is not empty", i);
                continue;
            }
            const FT_Glyph_Metrics& outline = face->glyph->metrics;
            if (tooLargeAlone(std::max<FT_Pos>(outline.width, 0) / 64 + 2, std::max<FT_Pos>(outline.height, 0) / 64 + 2)) {
                expectEmpty(g, i);
                continue;
            }
            // What a failed render must give is not settled here; only rendered glyphs compare.
            if (FT_Render_Glyph(face->glyph, antialiased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) continue;
            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            if (tooLargeAlone(bitmap.width, bitmap.rows)) {
                expectEmpty(g, i);
                continue;
            }
            FUZZ_CHECK(g.bitmapWidth == int(bitmap.width) && g.bitmapRows == int(bitmap.rows) &&
                           g.bitmapTop == slot->bitmap_top && g.bitmapLeft == slot->bitmap_left &&
                           g.advance == int(slot->advance.x >> 6),
                       "record %d: metrics differ from FreeType's", i);
            // Colour and subpixel bitmaps are not coverage; only the grey levels compare.
            if (bitmap.pixel_mode == FT_PIXEL_MODE_LCD || bitmap.pixel_mode == FT_PIXEL_MODE_LCD_V ||
                bitmap.pixel_mode == FT_PIXEL_MODE_BGRA) {
                continue;
            }
            const Cell c = cellOf(g, side);
            for (int r = 0; r < int(bitmap.rows); ++r) {
                for (int k = 0; k < int(bitmap.width); ++k) {
                    const int expected = coverage(bitmap, k, r);
                    const int actual =
                        atlas.getPixels()[(std::size_t(c.top + r) * std::size_t(side) + std::size_t(c.left + k)) * 4 + 3];
                    FUZZ_CHECK(actual == expected, "record %d, pixel (%d, %d): coverage %d, FreeType renders %d", i, k,
                               r, actual, expected);
                }
            }
        }
    }

private:
    static int coverage(const FT_Bitmap& bitmap, int x, int y) {
        // A bitmap font may give a glyph a box and no bitmap: FreeType then leaves no buffer.
        if (bitmap.buffer == nullptr) return 0;
        const int stored = bitmap.pitch < 0 ? int(bitmap.rows) - 1 - y : y;
        const unsigned char* row = bitmap.buffer + std::ptrdiff_t(stored) * std::abs(bitmap.pitch);
        switch (bitmap.pixel_mode) {
        case FT_PIXEL_MODE_MONO: return level(row, x, 1);
        case FT_PIXEL_MODE_GRAY2: return level(row, x, 2);
        case FT_PIXEL_MODE_GRAY4: return level(row, x, 4);
        default: return row[x];  // 8-bit grey: the coverage itself
        }
    }
    // Pixel x of a row packed `bits` per pixel, first pixel in the high bits, with its top level
    // as full coverage (255).
    static int level(const unsigned char* row, int x, int bits) {
        const int perByte = 8 / bits, top = (1 << bits) - 1;
        const int stored = row[x / perByte] >> (8 - bits * (x % perByte + 1)) & top;
        return stored * 255 / top;
    }
    // A glyph no atlas can hold is left empty by the load, whatever FreeType renders.
    static bool tooLargeAlone(std::int64_t width, std::int64_t rows) {
        return std::max(width, rows) + 2 * BORDER > MAX_ATLAS_SIDE;
    }
    static void expectEmpty(const charProps& g, int i) {
        FUZZ_CHECK(g.bitmapWidth == 0 && g.bitmapRows == 0 && g.advance == 0,
                   "record %d: a glyph larger than any atlas is not empty", i);
    }

    const OracleFace face;
};

// The size to ask the load for, 0 to skip the input: `fontSize`, or for a scalable font whose
// largest glyph FreeType puts beyond MAX_GLYPH_SIDE, the size that brings it within. The top
// bearing counts too: the load's first guess at the atlas grows with it.
int cappedSize(const std::uint8_t* bytes, std::size_t size, int fontSize, int count) {
    const OracleFace face(bytes, size, fontSize);
    // The load must then fail as well, which the target checks.
    if (!face) return fontSize;
    FT_Pos largest = 0;
    for (int i = 0; i < count; ++i) {
        if (FT_Load_Glyph(face.get(), face.glyphIndexAt(i), FT_LOAD_NO_HINTING) != 0) continue;
        const FT_Glyph_Metrics& m = face->glyph->metrics;
        largest = std::max({largest, m.width, m.height, std::abs(m.horiBearingY)});
    }
    const bool scalable = FT_IS_SCALABLE(face.get());
    const FT_Pos side = largest / 64 + 2;
    if (side <= MAX_GLYPH_SIDE) return fontSize;
    return scalable ? int(fontSize * MAX_GLYPH_SIDE / side) : 0;  // 0 also when even size 1 is too large
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ofSetLogLevel(OF_LOG_SILENT);  // every failed glyph logs a line
    if (size < 1) return 0;
    const bool antialiased = data[0] & 1, fullCharacterSet = data[0] & 2, outlines = data[0] & 4,
               largeGlyphs = data[0] & 32;
    static const int SIZES[] = {12, 50, 3, 24};
    const int optionSize = SIZES[(data[0] >> 3) & 3];
    const int fontSize =
        largeGlyphs ? optionSize : cappedSize(data + 1, size - 1, optionSize, characterCount(fullCharacterSet));
    if (fontSize == 0) return 0;
    const MemoryFile file(data + 1, size - 1);

    ofTrueTypeFont font;
    ofPixels atlas;
    if (!font.loadGlyphs(file.path(), fontSize, antialiased, fullCharacterSet, outlines, 0.3f, 72, &atlas)) {
        FUZZ_CHECK(!font.isLoaded(), "a failed load left the font loaded");
        return 0;
    }
    // Glyphs alone, without their texture, measure strings but do not make a drawable font.
    FUZZ_CHECK(!font.isLoaded(), "glyphs without a texture claim a loaded font");
    FUZZ_CHECK(font.getSize() == fontSize && font.getDpi() == 72, "the load's settings are not kept");
    checkGlyphs(font, atlas, fullCharacterSet);
    FreeTypeOracle(data + 1, size - 1, fontSize).check(font, atlas, antialiased);
    return 0;
}
