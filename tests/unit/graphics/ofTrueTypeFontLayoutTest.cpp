// String layout and bounding boxes, on fonts loaded without OpenGL.
#include "ofLatin9.h"
#include "ofTrueTypeFont.h"

#include <gtest/gtest.h>

namespace {

const std::string FONT = std::string(SATELLITES_SOURCE_DIR) + "/data/courier_new.ttf";

// Loaded once for the whole suite: the two fonts of the program plus a reduced set.
class Layout : public testing::Test {
protected:
    // None of these loads needs a GL context, as they build glyphs without a texture. The fonts
    // are shared because loading is repeated work, but their string meshes are shared with them
    // and keep growing from test to test.
    static void SetUpTestSuite() {
        hud = new ofTrueTypeFont;
        labels = new ofTrueTypeFont;
        reduced = new ofTrueTypeFont;
        ASSERT_TRUE(hud->loadGlyphs(FONT, 12, true, true, false, 0, 72));
        ASSERT_TRUE(labels->loadGlyphs(FONT, 50, true, true, false, 0, 72));
        // The fourth argument is false here alone; this font has no glyphs for codes 128 to 255,
        // which BytesWithoutGlyphsNeitherDrawNorMove relies on.
        ASSERT_TRUE(reduced->loadGlyphs(FONT, 12, true, false, false, 0, 72));
    }
    static void TearDownTestSuite() {
        delete hud;
        delete labels;
        delete reduced;
    }
    // The glyph table starts at code 33, so 'A', code 65, is entry 32. Codes below 33, the space
    // included, must not be passed: the subtraction goes negative and turns into a huge index.
    static const charProps& glyph(const ofTrueTypeFont& f, unsigned char code) {
        return f.getGlyphs()[size_t(code - 33)];
    }
    static std::vector<ofVec3f> quads(ofTrueTypeFont& f, const std::string& s, float x, float y, bool flip) {
        // createStringMesh appends; a fresh font state comes from bind(), which needs GL, so
        // measure the growth instead.
        size_t before = f.getStringMesh().getVertices().size();
        f.createStringMesh(s, x, y, flip);
        // The new vertices are found by position, not by an iterator taken earlier, because
        // appending may move the vector's storage. The result is a copy, so it stays valid when
        // the next call appends more.
        const auto& v = f.getStringMesh().getVertices();
        return std::vector<ofVec3f>(v.begin() + long(before), v.end());
    }
    static ofTrueTypeFont* hud;
    static ofTrueTypeFont* labels;
    static ofTrueTypeFont* reduced;
};
ofTrueTypeFont* Layout::hud = nullptr;
ofTrueTypeFont* Layout::labels = nullptr;
ofTrueTypeFont* Layout::reduced = nullptr;

}  // namespace

TEST_F(Layout, BoxesOfSpecialStrings) {
    // An empty string gives an all-zero box, and the point 5, 7 is not added to it.
    EXPECT_EQ(ofRectangle(0, 0, 0, 0), hud->getStringBoundingBox("", 5, 7));
    // No glyph ever replaces the starting values.
    EXPECT_EQ(ofRectangle(-1, -1, 0, 0), hud->getStringBoundingBox("   ", 0, 0));
    // The box stays at -1, -1 although it is measured at 30, 40: with no glyph to place, the point
    // has no effect.
    EXPECT_EQ(ofRectangle(-1, -1, 0, 0), hud->getStringBoundingBox("\n \t\n", 30, 40));

    const charProps& a = glyph(*hud, 'A');
    ofRectangle box = hud->getStringBoundingBox("A", 0, 0);
    // With y pointing down and the baseline at 0, the top edge is minus bitmapTop.
    EXPECT_EQ(ofRectangle(float(a.bitmapLeft), float(-a.bitmapTop), float(a.bitmapWidth),
                          float(a.bitmapRows)), box);
}

TEST_F(Layout, BoxMeasuredAtAPointIsTheBoxAtTheOriginMoved) {
    // The strings cover a blank line, a trailing line feed and leading spaces, where an offset
    // could be lost or added twice.
    for (const char* s : {"A", "Hello, world", "two\nlines", "gjpq\n\nXYZ\n", "  lead"}) {
        SCOPED_TRACE(s);
        ofRectangle origin = hud->getStringBoundingBox(s, 0, 0);
        // Both offsets have fractions that a float holds exactly, so rounding the position to
        // whole pixels would show up.
        ofRectangle moved = hud->getStringBoundingBox(s, 123.5f, -40.25f);
        EXPECT_FLOAT_EQ(origin.x + 123.5f, moved.x);
        EXPECT_FLOAT_EQ(origin.y - 40.25f, moved.y);
        EXPECT_FLOAT_EQ(origin.width, moved.width);
        EXPECT_FLOAT_EQ(origin.height, moved.height);
    }
}

TEST_F(Layout, LineFeedPutsTheNextBaselineOneLineLower) {
    const charProps& b = glyph(*hud, 'B');
    // The expected line heights are 1.43 times the load size: 12 gives 17.16 and 50 gives 71.5.
    // What is added to the line height below is how far B reaches under its own baseline.
    ofRectangle box = hud->getStringBoundingBox("A\nB", 0, 0);
    // B's bottom sits lineHeight below the first baseline in the box, whatever the frame.
    EXPECT_FLOAT_EQ(17.16f + float(b.bitmapRows - b.bitmapTop), box.y + box.height);

    // Screen space (y down): B's baseline at +lineHeight; inside the camera at -lineHeight.
    std::vector<ofVec3f> down = quads(*hud, "A\nB", 0, 0, true);
    // Each drawn glyph adds four vertices and the line feed adds none, so B's corners start at
    // index 4.
    ASSERT_EQ(8u, down.size());
    EXPECT_FLOAT_EQ(17.16f + b.quadBottom, down[4].y);  // B's bottom-right
    EXPECT_FLOAT_EQ(17.16f + b.quadTop, down[6].y);     // B's top-left
    EXPECT_FLOAT_EQ(float(b.bitmapLeft), down[5].x);     // back at the starting x

    const charProps& bl = glyph(*labels, 'B');
    // Without the flip, both the line step and the glyph's own offsets change sign, so lines still
    // run downwards where y points up.
    std::vector<ofVec3f> up = quads(*labels, "A\nB", 0, 0, false);
    ASSERT_EQ(8u, up.size());
    EXPECT_FLOAT_EQ(-71.5f - bl.quadBottom, up[4].y);
    EXPECT_FLOAT_EQ(-71.5f - bl.quadTop, up[6].y);
}

TEST_F(Layout, GlyphQuadsStandUprightInBothFrames) {
    const charProps& a = glyph(*hud, 'A');
    // The baseline is at y 20. bitmapTop is the height above it, subtracted where y points down
    // and added where it points up; the bottom edge lies bitmapRows further on.
    struct Row { bool flip; float top, bottom; } rows[] = {
        {true, 20.f - a.bitmapTop, 20.f + a.bitmapRows - a.bitmapTop},
        {false, 20.f + a.bitmapTop, 20.f - a.bitmapRows + a.bitmapTop},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.flip);
        // The mesh already holds text from earlier calls, so its index count is noted before this
        // glyph is added.
        size_t firstIndex = hud->getStringMesh().getIndices().size();
        std::vector<ofVec3f> v = quads(*hud, "A", 10, 20, row.flip);
        ASSERT_EQ(4u, v.size());
        // bottom-right, bottom-left, top-left, top-right
        EXPECT_EQ(ofVec3f(10.f + a.quadRight, row.bottom, 0), v[0]);
        EXPECT_EQ(ofVec3f(10.f + a.quadLeft, row.bottom, 0), v[1]);
        EXPECT_EQ(ofVec3f(10.f + a.quadLeft, row.top, 0), v[2]);
        EXPECT_EQ(ofVec3f(10.f + a.quadRight, row.top, 0), v[3]);
        const auto& idx = hud->getStringMesh().getIndices();
        // Indices count from the start of the whole mesh, so the expected ones are offset by the
        // first vertex of the new quad.
        unsigned first = unsigned(hud->getStringMesh().getNumVertices() - 4);
        std::vector<unsigned> quad(idx.begin() + long(firstIndex), idx.end());
        // Two triangles share the diagonal from bottom-right to top-left.
        EXPECT_EQ((std::vector<unsigned>{first, first + 1, first + 2, first + 2, first + 3, first}), quad);
        const auto& tc = hud->getStringMesh().getTexCoords();
        // Texture corners stay with the same glyph corners in both frames; the flip changes
        // positions alone.
        EXPECT_EQ(ofVec2f(a.texRight, a.texBottom), tc[first]);
        EXPECT_EQ(ofVec2f(a.texLeft, a.texTop), tc[first + 2]);
    }
}

TEST_F(Layout, BytesWithoutGlyphsNeitherDrawNorMove) {
    // Each row pairs a string with the same string minus its glyphless bytes. The literal is split
    // after \xFF because B is a hex digit and would join the escape.
    struct Row { const char* name; ofTrueTypeFont* font; std::string with, without; } rows[] = {
        {"tab and carriage return", hud, "A\tB\rC\x01", "ABC"},
        {"reduced set skips 128-255", reduced, "A\xE9\xFF" "B\x80", "AB"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.font->getStringBoundingBox(row.without, 3, 4),
                  row.font->getStringBoundingBox(row.with, 3, 4));
        // Equal vertices show that skipped bytes add no quad and leave the pen in place, since the
        // letters after them would otherwise shift.
        EXPECT_EQ(quads(*row.font, row.without, 3, 4, true), quads(*row.font, row.with, 3, 4, true));
    }
}

TEST_F(Layout, SpaceAdvancesLikeTheLetterP) {
    std::vector<ofVec3f> v = quads(*hud, "A B", 0, 0, true);
    ASSERT_EQ(8u, v.size());
    const charProps& a = glyph(*hud, 'A');
    // The pen reaches B after the advance of A plus that of p, which stands in for the space.
    float penB = float(a.advance + glyph(*hud, 'p').advance);
    // The space has no quad, so index 5 is B's bottom-left corner.
    EXPECT_FLOAT_EQ(penB + glyph(*hud, 'B').quadLeft, v[5].x);
}

TEST_F(Layout, AccentedEIsDrawnAsOneGlyphButMeasuredAsTwoBytes) {
    const std::string e = "\xC3\xA9";  // U+00E9 in UTF-8
    // Drawing converts first: one glyph, code 233.
    std::string converted = ofConvertUTF8ToLatin9(e);
    ASSERT_EQ("\xE9", converted);
    EXPECT_EQ(4u, quads(*hud, converted, 0, 0, true).size());

    // Measuring does not: bytes 195 and 169, each with its own glyph.
    const charProps& first = glyph(*hud, 195);
    const charProps& second = glyph(*hud, 169);
    ofRectangle box = hud->getStringBoundingBox(e, 0, 0);
    // The right edge is the larger of the two glyphs' ink edges, since the last glyph need not
    // reach furthest. The second one is placed after the first one's advance.
    float right = std::max(float(first.bitmapLeft + first.bitmapWidth),
                           float(first.advance + second.bitmapLeft + second.bitmapWidth));
    EXPECT_FLOAT_EQ(float(first.bitmapLeft), box.x);
    EXPECT_FLOAT_EQ(right - box.x, box.width);
    // The converted byte measures differently, so a box matches the drawn text only if the string
    // was converted before measuring.
    EXPECT_NE(hud->getStringBoundingBox("\xE9", 0, 0), box);
}

TEST_F(Layout, LongStringsMeasureAndLayOutInFull) {
    // Four vertices per letter make 400,000, far more than 16-bit indices could address.
    const int n = 100000;
    std::string s(n, 'M');
    const charProps& m = glyph(*hud, 'M');
    ofRectangle box = hud->getStringBoundingBox(s, 0, 0);
    // The pen moves n - 1 times before the last M, whose ink then ends the box. The left offset is
    // in both edges and cancels out.
    EXPECT_FLOAT_EQ(float((n - 1) * m.advance + m.bitmapLeft + m.bitmapWidth) - float(m.bitmapLeft), box.width);
    EXPECT_EQ(size_t(4 * n), quads(*hud, s, 0, 0, true).size());
}
