// Font loading without OpenGL: the glyph table and the atlas image, checked against
// FreeType's own rendering of each glyph, and the load's failures.
#include "ofTrueTypeFont.h"

#include "MeshArea.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// An absolute path made from a compile-time macro, so the tests find the font whatever the working
// directory is.
const std::string FONT = std::string(SATELLITES_SOURCE_DIR) + "/data/courier_new.ttf";

// A glyph as FreeType renders it on its own, coverage expanded to one byte per pixel.
struct Reference {
    // Sizes are in whole pixels. left and top place the bitmap relative to the pen position on the
    // baseline, with top counted upward.
    int width = 0, rows = 0, left = 0, top = 0, advance = 0;
    // Row by row without padding, so pixel (x, y) is at y * width + x whatever row stride FreeType
    // used.
    std::vector<unsigned char> alpha;
};

// Opens its own library and face on each call, so the expected values share no state with the font
// under test. The checks are EXPECT because ASSERT cannot be used in a function that returns a
// value.
Reference renderReference(unsigned long codePoint, int size, int dpi, bool antialiased,
                          const std::string& file = FONT) {
    FT_Library lib;
    FT_Face face;
    EXPECT_EQ(0, FT_Init_FreeType(&lib));
    EXPECT_EQ(0, FT_New_Face(lib, file.c_str(), 0, &face));
    // FreeType takes the size in 64ths of a point. At 72 dpi a point is one pixel, so size 12
    // gives 12 pixels per em; at 144 dpi it gives 24.
    FT_Set_Char_Size(face, size * 64, size * 64, dpi, dpi);
    // A code point the font lacks gets index 0, so this renders the missing-glyph shape instead of
    // failing. The test of codes 128 to 159 relies on that.
    FT_Load_Glyph(face, FT_Get_Char_Index(face, codePoint), 0);
    FT_Render_Glyph(face->glyph, antialiased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO);
    const FT_Bitmap& bm = face->glyph->bitmap;
    Reference r;
    r.width = int(bm.width);
    r.rows = int(bm.rows);
    r.left = face->glyph->bitmap_left;
    r.top = face->glyph->bitmap_top;
    // The advance is also in 64ths of a pixel: 448 >> 6 is 7.
    r.advance = int(face->glyph->advance.x >> 6);
    for (int y = 0; y < r.rows; ++y) {
        const unsigned char* row = bm.buffer + y * bm.pitch;
        for (int x = 0; x < r.width; ++x) {
            // Monochrome rows hold eight pixels per byte, leftmost in the highest bit. Pixel x =
            // 10 is byte 1 shifted right by 5; the resulting 0 or 1 becomes 0 or 255, comparable
            // with antialiased coverage.
            r.alpha.push_back(antialiased ? row[x] : ((row[x / 8] >> (7 - x % 8)) & 1) * 255);
        }
    }
    // The bitmap belongs to the face, so it may be released only now that its pixels have been
    // copied.
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return r;
}

// Maps a character code to Unicode as Latin-9 does: eight positions differ from Latin-1 and the
// others equal their code point, so 164 gives the euro sign and 165 stays 165.
unsigned long unicodeOf(int code) {
    switch (code) {
    case 164: return 0x20AC;
    case 166: return 0x0160;
    case 168: return 0x0161;
    case 180: return 0x017D;
    case 184: return 0x017E;
    case 188: return 0x0152;
    case 189: return 0x0153;
    case 190: return 0x0178;
    default: return code;
    }
}

// One parameter set for AtlasTest. The name becomes part of the test's name, so it must be unique
// and hold only letters, digits and underscores; full chooses between 223 and 95 glyphs.
struct Load {
    const char* name;
    int size;
    bool antialiased;
    bool full;
};

}  // namespace

class AtlasTest : public testing::TestWithParam<Load> {};

// Each glyph's bitmap sits in the atlas exactly where its texture coordinates say, equal to
// FreeType's own rendering; everything else is transparent white.
TEST_P(AtlasTest, AtlasHoldsFreeTypesBitmapsInWhiteWithCoverageInAlpha) {
    const Load& load = GetParam();
    ofTrueTypeFont font;
    ofPixels atlas;
    ASSERT_TRUE(font.loadGlyphs(FONT, load.size, load.antialiased, load.full, false, 0, 72, &atlas));
    ASSERT_EQ(4, atlas.getNumChannels());
    int side = atlas.getWidth();
    ASSERT_EQ(side, atlas.getHeight());
    // A power of two shares no bit with the number below it: 256 & 255 is 0, while 192 & 191 is
    // 128. The exact float comparisons below depend on this.
    EXPECT_EQ(0, side & (side - 1)) << "power of two";
    // Codes start at 33, so the full set runs to 255 (223 glyphs) and the reduced one to 127 (95
    // glyphs).
    EXPECT_EQ(load.full ? 223 : 95, font.getNumCharacters());
    ASSERT_EQ(size_t(font.getNumCharacters()), font.getGlyphs().size());

    // Marks each texel claimed by a glyph. It exposes overlaps during the loop and tells
    // afterwards which texels must be transparent.
    std::vector<bool> covered(size_t(side) * side, false);
    for (const charProps& g : font.getGlyphs()) {
        int code = g.character + 33;
        SCOPED_TRACE(testing::Message() << "code " << code);
        Reference ref = renderReference(unicodeOf(code), load.size, 72, load.antialiased);
        ASSERT_EQ(ref.width, g.bitmapWidth);
        ASSERT_EQ(ref.rows, g.bitmapRows);
        EXPECT_EQ(ref.left, g.bitmapLeft);
        EXPECT_EQ(ref.top, g.bitmapTop);
        EXPECT_EQ(ref.advance, g.advance);
        // The quad is relative to the pen with y growing downward: a bitmap of 10 rows with top 8
        // spans from -8 to 2, two rows below the baseline.
        EXPECT_EQ(float(g.bitmapLeft + g.bitmapWidth), g.quadRight);
        EXPECT_EQ(float(g.bitmapRows - g.bitmapTop), g.quadBottom);
        EXPECT_EQ(float(-g.bitmapTop), g.quadTop);

        // Texture coordinates are exact multiples of 1/side here (side is a power of two).
        int x0 = int(g.texLeft * side), y0 = int(g.texTop * side);
        // With side 256, x0 = 10 and width 7 the right edge is 17/256, which a float holds
        // exactly, so no tolerance is needed.
        EXPECT_EQ(float(x0 + g.bitmapWidth) / side, g.texRight);
        EXPECT_EQ(float(y0 + g.bitmapRows) / side, g.texBottom);
        // These two stop the test before the pixel loop could index outside covered and atlas.
        ASSERT_LE(x0 + g.bitmapWidth, side);
        ASSERT_LE(y0 + g.bitmapRows, side);
        for (int y = 0; y < g.bitmapRows; ++y) {
            for (int x = 0; x < g.bitmapWidth; ++x) {
                size_t texel = size_t(y0 + y) * side + x0 + x;
                ASSERT_FALSE(covered[texel]) << "glyph cells overlap";
                covered[texel] = true;
                ASSERT_EQ(ref.alpha[size_t(y * ref.width + x)], atlas[int(texel * 4 + 3)]);
            }
        }
    }
    // Colour must be white on every texel, glyph or not; only alpha tells them apart.
    for (int i = 0; i < side * side; ++i) {
        ASSERT_EQ(255, atlas[i * 4]);
        ASSERT_EQ(255, atlas[i * 4 + 1]);
        ASSERT_EQ(255, atlas[i * 4 + 2]);
        if (!covered[size_t(i)]) {
            ASSERT_EQ(0, atlas[i * 4 + 3]) << "texel " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Loads, AtlasTest,
                         testing::Values(Load{"hud12", 12, true, true}, Load{"labels50", 50, true, true},
                                         Load{"reduced12", 12, true, false},
                                         Load{"mono20", 20, false, true}),
                         [](const testing::TestParamInfo<Load>& info) { return info.param.name; });

TEST(ofTrueTypeFont, LatinNineCodesAndEmptyGlyphs) {
    ofTrueTypeFont font;
    ASSERT_TRUE(font.loadGlyphs(FONT, 50, true, true, false, 0, 72));
    const auto& glyphs = font.getGlyphs();
    // Glyphs are indexed from code 33, so 164 is entry 131, which exists only in the full set. The
    // lambda returns a copy; the reference nbsp below keeps its copy alive.
    auto at = [&](int code) { return glyphs[size_t(code - 33)]; };

    // The euro sign and S caron, not Latin-1's currency sign and broken bar.
    Reference euro = renderReference(0x20AC, 50, 72, true);
    Reference currency = renderReference(0xA4, 50, 72, true);
    // A precondition: if the font drew both characters alike, the comparisons with the euro sign
    // would prove nothing.
    ASSERT_NE(euro.alpha, currency.alpha);
    EXPECT_EQ(euro.width, at(164).bitmapWidth);
    EXPECT_EQ(euro.top, at(164).bitmapTop);
    EXPECT_EQ(renderReference(0x160, 50, 72, true).top, at(166).bitmapTop);

    // 128..159 have no character in the font: all show glyph 0, the missing-glyph shape.
    Reference missing = renderReference(0x80, 50, 72, true);
    for (int code = 128; code < 160; ++code) {
        EXPECT_EQ(missing.width, at(code).bitmapWidth);
        EXPECT_EQ(missing.rows, at(code).bitmapRows);
        EXPECT_EQ(missing.advance, at(code).advance);
    }

    // The no-break space: nothing to draw, an empty 6 x 6 cell, but a normal advance.
    const charProps& nbsp = at(160);
    EXPECT_EQ(0, nbsp.bitmapWidth);
    EXPECT_EQ(0, nbsp.bitmapRows);
    // Coinciding edges mean the padding of the empty cell is not part of the glyph's texture area.
    EXPECT_EQ(nbsp.texLeft, nbsp.texRight);
    EXPECT_EQ(nbsp.texTop, nbsp.texBottom);
    EXPECT_EQ(nbsp.quadLeft, nbsp.quadRight);
    EXPECT_EQ(at('p').advance, nbsp.advance);  // a monospaced font
    EXPECT_GT(nbsp.advance, 0);
}

TEST(ofTrueTypeFont, LoadSettingsAndGlobalDpi) {
    // The global dpi is static, so changing it affects every later user in this process, not just
    // this font.
    ofTrueTypeFont::setGlobalDpi(96);
    ofTrueTypeFont font;  // constructed while the global dpi is 96
    EXPECT_EQ(96, font.getDpi());
    ofTrueTypeFont::setGlobalDpi(72);
    // A dpi of 0 takes the global value at the time of the load: 72, not the 96 the font was
    // constructed with.
    ASSERT_TRUE(font.loadGlyphs(FONT, 12, true, true, false, 0, 0));
    EXPECT_EQ(72, font.getDpi());
    EXPECT_EQ(renderReference('M', 12, 72, true).rows, font.getGlyphs()['M' - 33].bitmapRows);
    // The line height is 1.43 times the size here: 12 * 1.43 = 17.16, and 50 * 1.43 = 71.5 further
    // down.
    EXPECT_FLOAT_EQ(17.16f, font.getLineHeight());

    // An explicit dpi wins over the global one, which is still 72.
    ASSERT_TRUE(font.loadGlyphs(FONT, 12, true, true, false, 0, 144));
    EXPECT_EQ(144, font.getDpi());
    EXPECT_EQ(renderReference('M', 12, 144, true).rows, font.getGlyphs()['M' - 33].bitmapRows);
    ofTrueTypeFont::setGlobalDpi(96);

    // Reloading the same object replaces its glyphs: the count drops from the full set to 95
    // instead of adding up.
    ASSERT_TRUE(font.loadGlyphs(FONT, 50, true, false, false, 0, 72));
    EXPECT_FLOAT_EQ(71.5f, font.getLineHeight());
    EXPECT_EQ(95, font.getNumCharacters());
    EXPECT_EQ(FONT, font.getFontFilePath());
}

TEST(ofTrueTypeFont, AtlasIsTheSmallestPowerOfTwoTheShelvesFitIn) {
    for (int size : {8, 12, 30, 50}) {
        SCOPED_TRACE(size);
        ofTrueTypeFont font;
        ofPixels atlas;
        ASSERT_TRUE(font.loadGlyphs(FONT, size, true, true, false, 0, 72, &atlas));
        // Shelf-pack the same records at half the side: it must not fit.
        int half = atlas.getWidth() / 2;
        // A copy is sorted, because the font's own table has to stay in code order for lookups by
        // code.
        std::vector<charProps> sorted = font.getGlyphs();
        // Tallest first, so the first glyph on a shelf sets a height that is enough for all that
        // follow it there.
        std::sort(sorted.begin(), sorted.end(), compare_cps);
        int x = 0, y = 0, rowHeight = int(sorted[0].texelHeight + 6);
        bool fits = true;
        for (const charProps& r : sorted) {
            // Each cell is 6 texels larger than its glyph both ways. With half = 128 and x = 120,
            // a glyph 7 wide needs 133, so it opens a new shelf, which must itself end within
            // half.
            if (x + r.texelWidth + 6 > half) {
                y += rowHeight;
                rowHeight = int(r.texelHeight + 6);
                x = 0;
                if (y + rowHeight > half) fits = false;
            }
            x += int(r.texelWidth + 6);
        }
        EXPECT_FALSE(fits) << "side " << atlas.getWidth() << " is larger than needed";
    }
}

TEST(ofTrueTypeFont, CompareCpsOrdersTallerThenWider) {
    charProps tallNarrow{}, shortWide{}, shortNarrow{};
    tallNarrow.texelHeight = 10; tallNarrow.texelWidth = 2;
    shortWide.texelHeight = 5; shortWide.texelWidth = 9;
    shortNarrow.texelHeight = 5; shortNarrow.texelWidth = 3;
    EXPECT_TRUE(compare_cps(tallNarrow, shortWide));
    EXPECT_FALSE(compare_cps(shortWide, tallNarrow));
    EXPECT_TRUE(compare_cps(shortWide, shortNarrow));
    // An element must not come before itself: std::sort requires a strict ordering, and a
    // comparison using <= would break it.
    EXPECT_FALSE(compare_cps(shortNarrow, shortNarrow));
}

// The outlines of a glyph fill the same area as its bitmap's coverage, and the mirrored copy
// has its top at y = 0, growing upward from -rows.
TEST(ofTrueTypeFont, OutlinesFillTheGlyphsArea) {
    ofTrueTypeFont font;
    ASSERT_TRUE(font.loadGlyphs(FONT, 50, true, true, true, 0.3f, 72));
    ASSERT_EQ(223u, font.getCharacterOutlines().size());
    ASSERT_EQ(223u, font.getCharacterOutlinesMirrored().size());
    // The set mixes a plain shape (I), shapes with holes (O, B), several separate parts (%) and a
    // descender (g). A hole wrongly filled would push the area past the tolerance.
    for (char ch : std::string("IOB@%g")) {
        SCOPED_TRACE(ch);
        int i = ch - 33;
        Reference ref = renderReference(ch, 50, 72, true);
        double coverage = 0;
        // Each pixel adds the fraction of it that is covered, so 51 adds 0.2 and the sum is the
        // glyph's area in pixels.
        for (unsigned char a : ref.alpha) coverage += a / 255.0;

        // Copies, which must outlive the mesh references taken from them below.
        ofPath outline = font.getCharacterOutlines()[size_t(i)];
        ofPath mirrored = font.getCharacterOutlinesMirrored()[size_t(i)];
        ofMesh& filled = outline.getTessellation();
        ofMesh& flipped = mirrored.getTessellation();
        EXPECT_EQ(OF_PRIMITIVE_TRIANGLES, filled.getMode());
        EXPECT_FALSE(outline.getUseShapeColor());
        EXPECT_NEAR(coverage, triangleAreaXY(filled), coverage * 0.03);
        EXPECT_NEAR(triangleAreaXY(filled), triangleAreaXY(flipped), triangleAreaXY(filled) * 0.01);  // thinned separately

        float minY = 1e9f, maxY = -1e9f;
        for (const ofVec3f& p : flipped.getVertices()) {
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        // One pixel of slack, since the bitmap's box is the outline's rounded out to whole pixels.
        EXPECT_NEAR(0, maxY, 1.0);
        EXPECT_NEAR(-ref.rows, minY, 1.0);
    }
}

TEST(ofTrueTypeFont, LoadFailuresLeaveTheFontUnloaded) {
    std::string notAFont = testing::TempDir() + "not_a_font.ttf";
    std::string truncated = testing::TempDir() + "truncated.ttf";
    {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the font is loaded.
        std::ofstream(notAFont) << "this is plain text, not a font\n";
        std::ifstream in(FONT, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(truncated, std::ios::binary) << bytes.substr(0, 2000);
    }
    struct Row { const char* name; std::string file; std::string expected; } rows[] = {
        {"missing", "no_such_font_anywhere.ttf",
         "[ error ] ofTrueTypeFont: loadFontFace(): couldn't find font \"no_such_font_anywhere.ttf\"\n"},
        {"not a font", notAFont,
         "[ error ] ofTrueTypeFont: loadFontFace(): couldn't create new face for \"" + notAFont +
             "\": FT_Error 2 unknown freetype\n"},
        {"truncated", truncated,
         "[ error ] ofTrueTypeFont: loadFontFace(): couldn't create new face for \"" + truncated +
             "\": FT_Error "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ofTrueTypeFont font;
        // A good load comes first, so the final isLoaded() check shows that a failed load drops
        // the earlier font rather than that nothing was ever loaded.
        ASSERT_TRUE(font.loadGlyphs(FONT, 12, true, true, false, 0, 72));
        testing::internal::CaptureStderr();
        EXPECT_FALSE(font.loadGlyphs(row.file, 12, true, true, false, 0, 72));
        std::string err = testing::internal::GetCapturedStderr();
        // Position 0 means the log begins with the expected text; what follows is left open.
        EXPECT_EQ(0u, err.find(row.expected)) << err;
        // The error number for a cut-off file is not fixed here, so the end of its message is
        // checked separately.
        if (row.file == truncated) {
            EXPECT_NE(std::string::npos, err.find(" unknown freetype\n")) << err;
        }
        EXPECT_FALSE(font.isLoaded());
    }
    std::remove(notAFont.c_str());
    std::remove(truncated.c_str());
}

TEST(ofTrueTypeFont, GenericAndInstalledNamesGoThroughTheFontLookup) {
    ofTrueTypeFont font;
    // Installed under this name (not a file in the data folder).
    ASSERT_TRUE(font.loadGlyphs("Liberation Mono", 12, true, true, false, 0, 72));
    // Only the file name is checked, because the folder depends on where the system installs its
    // fonts.
    EXPECT_NE(std::string::npos, font.getFontFilePath().find("LiberationMono-Regular"));

    // Generic names map to the macOS families, which this machine does not have.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(font.loadGlyphs(OF_TTF_SANS, 12, true, true, false, 0, 72));
    EXPECT_FALSE(font.loadGlyphs(OF_TTF_MONO, 12, true, true, false, 0, 72));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("couldn't find font \"Helvetica Neue\"")) << err;
    EXPECT_NE(std::string::npos, err.find("couldn't find font \"Menlo Regular\"")) << err;
}

TEST(ofTrueTypeFont, UnloadedFontLogsOnEveryUse) {
    ofTrueTypeFont font;
    testing::internal::CaptureStderr();
    font.drawString("text", 10, 20);
    ofRectangle box = font.getStringBoundingBox("text", 10, 20);
    std::string err = testing::internal::GetCapturedStderr();
    // The box is all zeros, without even the position that was passed in.
    EXPECT_EQ(ofRectangle(0, 0, 0, 0), box);
    // The path is the source file's as the compiler was given it: absolute, relative to the
    // build folder when ccache rewrites paths under its base directory, or relative to the
    // source folder when the build maps that prefix away (-ffile-prefix-map, as Debian's
    // package builds do).
    const std::string drawLine = "[ error ] ofTrueTypeFont: drawString(): font not allocated: line 1094 in ";
    const std::string source = "libs/toolkit/graphics/ofTrueTypeFont.cpp\n";
    const std::string boxLine = "[ error ] ofTrueTypeFont: getStringBoundingBox(): font not allocated\n";
    // drawLine includes the place in the source that logs, so moving that statement in
    // ofTrueTypeFont.cpp means updating the text here.
    EXPECT_EQ(0u, err.find(drawLine)) << err;
    const std::size_t sourceAt = err.find(source);
    ASSERT_NE(std::string::npos, sourceAt) << err;
    // An exact match to the end, so the second call logs once and nothing else follows.
    EXPECT_EQ(err.substr(sourceAt + source.size()), boxLine);
    const std::string path = err.substr(drawLine.size(), sourceAt - drawLine.size());
    // (A build folder two levels down, as the Windows build's, gives "../../".)
    EXPECT_TRUE(path == std::string(SATELLITES_SOURCE_DIR) + "/" || path == "../" || path == "../../" || path == "./")
        << path;
}
