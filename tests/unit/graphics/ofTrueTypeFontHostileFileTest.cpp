// Font files the program may be handed under its font's name that are not ordinary outline
// fonts: bitmap-only fonts of every depth, and a glyph too large to rasterise or to hold.
#include "ofTrueTypeFont.h"

#include "TestFonts.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>

namespace {

const std::string FONT = std::string(SATELLITES_SOURCE_DIR) + "/data/courier_new.ttf";
constexpr int GLYPH_A = 'A' - 33;

// A font file for one test, removed when the test ends.
class FontFile {
public:
    FontFile(const std::string& name, const std::string& bytes)
        : path(testing::TempDir() + std::to_string(getpid()) + "_" + name) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    ~FontFile() { std::remove(path.c_str()); }
    const std::string path;
};

struct Depth {
    const char* name;
    int bitsPerPixel;
    bool antialiased;
};
void PrintTo(const Depth& depth, std::ostream* out) { *out << depth.name; }

}  // namespace

class BitmapFontTest : public testing::TestWithParam<Depth> {};

// FreeType hands bitmap glyphs back as they are stored, 1, 2, 4 or 8 bits per pixel, whatever
// the render mode asked for; the atlas must hold their coverage scaled to 0..255, read within
// the bitmap's own rows. A 64-pixel glyph is loaded at 12 pixels, as the program loads any file
// named as its font.
TEST_P(BitmapFontTest, GlyphCoverageIsScaledToEightBits) {
    const Depth& depth = GetParam();
    FontFile bdf("block.bdf", testfonts::bdfFont(64, depth.bitsPerPixel));
    ofTrueTypeFont font;
    ofPixels atlas;
    ASSERT_TRUE(font.loadGlyphs(bdf.path, 12, depth.antialiased, true, false, 0, 72, &atlas));
    const charProps& a = font.getGlyphs()[GLYPH_A];
    ASSERT_EQ(64, a.bitmapWidth);
    ASSERT_EQ(64, a.bitmapRows);
    const int side = atlas.getWidth();
    const int x0 = int(a.texLeft * float(side)), y0 = int(a.texTop * float(side));
    ASSERT_LE(x0 + 64, side);
    ASSERT_LE(y0 + 64, side);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const std::size_t texel = std::size_t(y0 + y) * std::size_t(side) + std::size_t(x0 + x);
            ASSERT_EQ(int(testfonts::bdfCoverage(x, y, depth.bitsPerPixel)), int(atlas[int(texel * 4 + 3)]))
                << "pixel " << x << ", " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, BitmapFontTest,
                         testing::Values(Depth{"mono", 1, true}, Depth{"monoAsked", 1, false},
                                         Depth{"gray2", 2, true}, Depth{"gray4", 4, true},
                                         Depth{"gray8", 8, true}, Depth{"gray8MonoAsked", 8, false}),
                         [](const testing::TestParamInfo<Depth>& info) { return info.param.name; });

// Every glyph of this font is drawn thousands of pixels across: at 12 pixels 24,000 square, at
// 50 pixels 100,000 (beyond what FreeType's rasteriser takes). No atlas holds one, so each is an
// empty glyph, named in the log, found before anything is rasterised; the font still loads.
TEST(ofTrueTypeFont, GlyphsLargerThanAnyAtlasAreEmpty) {
    for (const int size : {12, 50}) {
        SCOPED_TRACE(size);
        FontFile ttf("enormous.ttf", testfonts::enormousGlyphFont());
        ofTrueTypeFont font;
        ofPixels atlas;
        testing::internal::CaptureStderr();
        const bool loaded = font.loadGlyphs(ttf.path, size, true, true, false, 0, 72, &atlas);
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(loaded) << err;
        EXPECT_EQ(0u, err.find("[ error ] ofTrueTypeFont: loadFont(): char 0 is ")) << err.substr(0, 300);
        EXPECT_NE(std::string::npos, err.find(" pixels, larger than the largest atlas, 4096 pixels\n"));
        for (const charProps& g : font.getGlyphs()) {
            SCOPED_TRACE(g.character);
            EXPECT_EQ(0, g.bitmapWidth);
            EXPECT_EQ(0, g.bitmapRows);
            EXPECT_EQ(0, g.bitmapTop);
            EXPECT_EQ(0, g.advance);
        }
        EXPECT_LE(atlas.getWidth(), 256);
    }
}

// At 1 pixel the same glyphs are 2,000 pixels square: each fits an atlas, but not all of them
// together. The load fails with a line saying so, before the copies pile up.
TEST(ofTrueTypeFont, GlyphsTooLargeForOneTextureFailTheLoad) {
    FontFile ttf("enormous.ttf", testfonts::enormousGlyphFont());
    ofTrueTypeFont font;
    testing::internal::CaptureStderr();
    const bool loaded = font.loadGlyphs(ttf.path, 1, true, true, false, 0, 72);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(font.isLoaded());
    EXPECT_EQ("[ error ] ofTrueTypeFont: loadFont(): the glyphs of \"" + ttf.path +
                  "\" at size 1 need an atlas larger than 4096 pixels\n",
              err);
}

// Only the GPU half of a load makes a font drawable: a font built without its texture measures
// strings but does not claim to be loaded, and drawing it says so instead of binding nothing.
TEST(ofTrueTypeFont, GlyphsWithoutTextureAreNotLoaded) {
    ofTrueTypeFont font;
    ASSERT_TRUE(font.loadGlyphs(FONT, 12, true, true, false, 0, 72));
    EXPECT_FALSE(font.isLoaded());
    EXPECT_GT(font.getStringBoundingBox("text", 0, 0).width, 0);
    testing::internal::CaptureStderr();
    font.drawString("text", 10, 20);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(0u, err.find("[ error ] ofTrueTypeFont: drawString(): font not allocated")) << err;
}
