/*
 * Checks ofTrueTypeFont from the atlas texture through to the pixels on screen. Loading tests
 * compare the texture with the image that loadGlyphs hands out, and check its filters and its
 * release. Drawing tests run a frame in a fixed order: beginFrame, colour and state, drawString,
 * readFramebuffer, endFrame. They then compare the read pixels or the string mesh with the glyph
 * metrics.
 */
#include "TextGLContext.h"

#include "ofTrueTypeFont.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
const std::string FONT = std::string(SATELLITES_SOURCE_DIR) + "/data/courier_new.ttf";
}

using ofTrueTypeFontGL = TextGLContext;

// The texture holds exactly the atlas image: white everywhere, coverage in alpha.
TEST_F(ofTrueTypeFontGL, AtlasTextureReadsBackAsTheAtlasImage) {
    ofTrueTypeFont font, cpuOnly;
    ofPixels expected;
    // Both loads need identical arguments, because the comparison is byte for byte and a different
    // size or option would give a different atlas.
    ASSERT_TRUE(cpuOnly.loadGlyphs(FONT, 12, true, true, true, 0.3f, 72, &expected));
    ASSERT_TRUE(font.loadFont(FONT, 12, true, true, true, 0.3f, 72));
    const ofTextureData& d = font.getFontTexture().getTextureData();
    ASSERT_EQ(GL_TEXTURE_2D, d.textureTarget);
    ASSERT_EQ(float(expected.getWidth()), d.width);
    std::vector<unsigned char> texels = readTexture(d.textureID, expected.getWidth(), expected.getHeight());
    size_t transparent = 0;
    // Four bytes make one RGBA texel, so i stays on the red byte and i + 3 is the alpha.
    for (size_t i = 0; i < texels.size(); i += 4) {
        ASSERT_EQ(255, texels[i]);
        ASSERT_EQ(255, texels[i + 1]);
        ASSERT_EQ(255, texels[i + 2]);
        ASSERT_EQ(expected[int(i + 3)], texels[i + 3]) << "texel " << i / 4;
        transparent += texels[i + 3] == 0;
    }
    // The size counts bytes, four to a texel, so an eighth of it is half the texels: a 256 x 256
    // atlas has 262144 bytes, and more than 32768 of its 65536 texels must be transparent.
    EXPECT_GT(transparent, texels.size() / 8) << "margins and free space are transparent";
}

TEST_F(ofTrueTypeFontGL, FilteringIsLinearOnlyForLargeAntialiasedFonts) {
    // Sizes 20 and 21 sit on either side of the switch to linear filtering. The last row shows
    // that size alone is not enough: 50 without antialiasing stays at nearest.
    struct Row { int size; bool antialiased; int filter; } rows[] = {
        {20, true, GL_NEAREST}, {21, true, GL_LINEAR}, {12, true, GL_NEAREST},
        {50, true, GL_LINEAR}, {50, false, GL_NEAREST},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.size << (row.antialiased ? " aa" : " mono"));
        ofTrueTypeFont font;
        ASSERT_TRUE(font.loadFont(FONT, row.size, row.antialiased, true, false, 0, 72));
        unsigned int id = font.getFontTexture().getTextureData().textureID;
        EXPECT_EQ(row.filter, texParameter(id, GL_TEXTURE_MIN_FILTER));
        EXPECT_EQ(row.filter, texParameter(id, GL_TEXTURE_MAG_FILTER));
    }
}

TEST_F(ofTrueTypeFontGL, ReloadAndDestructionReleaseTheAtlas) {
    unsigned int first = 0;
    {
        ofTrueTypeFont font;
        ASSERT_TRUE(font.loadFont(FONT, 12, true, true, false, 0, 72));
        first = font.getFontTexture().getTextureData().textureID;
        ASSERT_TRUE(glIsTexture(first));
        ASSERT_TRUE(font.loadFont(FONT, 14, true, true, false, 0, 72));
        unsigned int second = font.getFontTexture().getTextureData().textureID;
        // The driver may hand the freed name out again for the second atlas. A live first name
        // therefore counts as a leak only when the two ids differ.
        EXPECT_FALSE(glIsTexture(first) && first != second) << "the first atlas is gone";
        EXPECT_EQ(1, ofTexture::getRetainCount(second));

        // The failed load may log; the capture only keeps that out of the test output, and its
        // text is not compared.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(font.loadFont("missing.ttf", 12, true, true, false, 0, 72));
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(font.isLoaded());
        EXPECT_FALSE(glIsTexture(second)) << "a failed load still released the old atlas";

        // Loading again after the failure shows that the font is still usable, and gives the
        // destructor an atlas to release.
        ASSERT_TRUE(font.loadFont(FONT, 12, true, true, false, 0, 72));
        first = font.getFontTexture().getTextureData().textureID;
    }
    EXPECT_FALSE(glIsTexture(first)) << "destruction releases the atlas";
}

// "A" at (10, 20) in screen space covers the rows from 20 - top to 20 + rows - top and the
// columns of its bitmap, in the drawing colour; the blend state comes back as it was.
TEST_F(ofTrueTypeFontGL, DrawStringCoversTheGlyphsPixelsAndRestoresBlending) {
    ofTrueTypeFont font;
    ASSERT_TRUE(font.loadFont(FONT, 12, true, true, false, 0, 72));
    // The glyph table starts at character 33, so 'A', which is 65, sits at index 32.
    const charProps& a = font.getGlyphs()['A' - 33];

    struct Blend { const char* name; bool enabled; GLenum src, dst; } blends[] = {
        {"disabled", false, GL_ONE, GL_ZERO},
        {"enabled, other factors", true, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
    };
    for (const Blend& blend : blends) {
        SCOPED_TRACE(blend.name);
        beginFrame();
        // The expected rows below count y downwards from the top, which holds only with the
        // vertical flip on.
        ASSERT_TRUE(ofIsVFlipped());
        // The blend state is set after beginFrame, so that what is compared after the draw is the
        // state drawString itself met.
        blend.enabled ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        glBlendFunc(blend.src, blend.dst);
        ofSetColor(0, 0, 255, 255);
        font.drawString("A", 10, 20);
        EXPECT_EQ(4, font.getStringMesh().getNumVertices());
        EXPECT_EQ(blend.enabled, bool(glIsEnabled(GL_BLEND)));
        GLint src = 0, dst = 0;
        glGetIntegerv(GL_BLEND_SRC_RGB, &src);
        glGetIntegerv(GL_BLEND_DST_RGB, &dst);
        EXPECT_EQ(GLint(blend.src), src);
        EXPECT_EQ(GLint(blend.dst), dst);
        EXPECT_EQ(-1, ofGetGLProgrammableRenderer()->getCurrentTextureTarget());
        std::vector<unsigned char> fb = readFramebuffer();
        endFrame();

        // The box starts inside out, so the first coloured pixel sets all four sides. If nothing
        // is drawn it stays at H and -1 and the checks below fail.
        int top = H, bottom = -1, left = W, right = -1;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const unsigned char* p = &fb[size_t(y * W + x) * 4];
                if (p[0] != 255 || p[1] != 255 || p[2] != 255) {
                    // Blue blended over white lowers red and leaves blue at 255, so a pixel with
                    // more red than blue has the wrong colour.
                    EXPECT_GE(p[2], p[0]) << "drawn in blue at " << x << "," << y;
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        EXPECT_EQ(20 - a.bitmapTop, top);
        // The last row is inclusive, hence the -1: a bitmap with top 8 and 8 rows covers rows 12
        // to 19.
        EXPECT_EQ(20 + a.bitmapRows - a.bitmapTop - 1, bottom);
        EXPECT_EQ(10 + a.bitmapLeft, left);
        EXPECT_EQ(10 + a.bitmapLeft + a.bitmapWidth - 1, right);
    }
}

TEST_F(ofTrueTypeFontGL, DrawStringConvertsUtf8AndEmptyStringsDrawNothing) {
    ofTrueTypeFont font;
    ASSERT_TRUE(font.loadFont(FONT, 12, true, true, false, 0, 72));
    beginFrame();
    font.drawString("caf\xC3\xA9", 10, 20);  // four glyphs: the accented e is one
    EXPECT_EQ(16, font.getStringMesh().getNumVertices());
    // Each glyph takes four vertices, so the fourth quad starts at 12 and 13 is its second corner,
    // which lies on the left edge. The two bytes C3 A9 decode to 0xE9, index 200 in the table.
    EXPECT_EQ(font.getGlyphs()[0xE9 - 33].texLeft, font.getStringMesh().getTexCoords()[13].x);

    // Blending is switched off first so that an empty draw which turned it on and left it on would
    // show.
    glDisable(GL_BLEND);
    font.drawString("", 10, 20);
    // The mesh still held 16 vertices from the previous draw, so the empty string must clear it,
    // not just skip drawing.
    EXPECT_EQ(0, font.getStringMesh().getNumVertices());
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    endFrame();
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

// Each pixel of a glyph drawn in screen space shows the coverage of the atlas texel that the
// bitmap puts there: the glyph upright, uncropped, unshifted.
TEST_F(ofTrueTypeFontGL, DrawnGlyphPixelsFollowTheBitmapsCoverage) {
    ofTrueTypeFont font;
    ofPixels atlas;
    // loadGlyphs supplies the atlas image and loadFont the texture. The arguments must match,
    // since the glyph positions read later index into this image.
    ASSERT_TRUE(font.loadGlyphs(FONT, 12, true, true, false, 0, 72, &atlas));
    ASSERT_TRUE(font.loadFont(FONT, 12, true, true, false, 0, 72));
    int side = atlas.getWidth();
    for (unsigned char ch : std::string("Ag@")) {
        SCOPED_TRACE(ch);
        const charProps& g = font.getGlyphs()[size_t(ch - 33)];
        beginFrame();
        ofSetColor(0, 0, 255, 255);
        font.drawString(std::string(1, char(ch)), 30, 40);
        std::vector<unsigned char> fb = readFramebuffer();
        endFrame();
        // Texture coordinates are fractions of the square atlas, so multiplying by its side gives
        // texels: 0.25 of 256 is column 64.
        int x0 = int(g.texLeft * side), y0 = int(g.texTop * side);
        int mismatches = 0;
        // The scan runs two pixels past the bitmap on each side, where the coverage must be 0.
        // This catches a shifted glyph or a neighbour bleeding in from the atlas.
        for (int r = -2; r < g.bitmapRows + 2; ++r) {
            for (int k = -2; k < g.bitmapWidth + 2; ++k) {
                int alpha = (r >= 0 && r < g.bitmapRows && k >= 0 && k < g.bitmapWidth)
                                ? atlas[((y0 + r) * side + x0 + k) * 4 + 3] : 0;
                int sx = 30 + g.bitmapLeft + k, sy = 40 - g.bitmapTop + r;
                int red = fb[size_t(sy * W + sx) * 4];
                // Blue over white leaves red at 255 minus the coverage, so alpha 100 should read
                // 155. The margin of 2 allows for rounding in the blend.
                if (std::abs(red - (255 - alpha)) > 2) ++mismatches;
            }
        }
        EXPECT_EQ(0, mismatches);
    }
}

// A text far longer and wider than the window, drawn at once (lines wholly out of view left
// out) and inside the caller's own bind and unbind (every line sent): the same pixels, from a
// small part of the quads.
TEST_F(ofTrueTypeFontGL, LinesOutOfViewAreLeftOutWithoutChangingAPixel) {
    ofTrueTypeFont font;
    ASSERT_TRUE(font.loadFont(FONT, 12, true, true, false, 0, 72));
    std::string text;
    // Line lengths cycle from 0 to 169 leading letters, so short lines and very wide ones both
    // occur in view.
    for (int i = 0; i < 3000; ++i) {
        text += std::string(std::size_t(i % 170), 'W') + " line " + std::to_string(i) + "\n";
    }
    const auto drawn = [&](bool bindFirst, int& quads) {
        beginFrame();
        ofSetColor(40, 40, 40);
        if (bindFirst) font.bind();
        font.drawString(text, 10, -20000);
        // The mesh holds only the latest string, so the quads are counted before the next draw
        // replaces them.
        quads = font.getStringMesh().getNumVertices() / 4;
        if (bindFirst) font.unbind();
        std::vector<unsigned char> pixels = readFramebuffer();
        endFrame();
        return pixels;
    };
    int culledQuads = 0, allQuads = 0;
    const std::vector<unsigned char> culled = drawn(false, culledQuads);
    const std::vector<unsigned char> all = drawn(true, allQuads);
    EXPECT_EQ(culled, all);
    // Two blank pictures would also be equal. A byte of 40, the drawing colour, shows that fully
    // covered text pixels were compared.
    EXPECT_NE(std::count(all.begin(), all.end(), 40), 0) << "some text is in view";
    EXPECT_GT(culledQuads, 0);
    // Fewer than a tenth of the quads may be sent when lines are left out.
    EXPECT_LT(culledQuads * 10, allQuads);
}
