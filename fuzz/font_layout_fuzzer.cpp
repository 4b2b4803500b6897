// String layout and bounding boxes of any bytes, with the program's font loaded without OpenGL
// at the program's two sizes and with the reduced character set. The oracle is FreeType itself:
// the same font file opened and rendered here at the same size gives each glyph's advance and
// bitmap, and the pen walk of the layout rules over those gives every quad and the bounding box.
// The frame without the flip must mirror the flipped one, and a box measured elsewhere is the
// box moved.
#include "FreeTypeLibrary.h"
#include "FuzzCheck.h"

#include "ofLatin9.h"
#include "ofLog.h"
#include "ofTrueTypeFont.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

const std::string FONT = std::string(SATELLITES_SOURCE_DIR) + "/data/courier_new.ttf";

// The string mesh is cleared by bind(), which needs OpenGL; layout alone is cleared here.
class LayoutFont : public ofTrueTypeFont {
public:
    std::vector<ofVec3f> layOut(const std::string& s, bool vFlipped) {
        stringMesh.clear();
        createStringMesh(s, 0, 0, vFlipped);
        checkMeshShape();
        return stringMesh.getVertices();
    }

private:
    void checkMeshShape() const {
        const std::size_t quads = stringMesh.getVertices().size() / 4;
        FUZZ_CHECK(stringMesh.getVertices().size() == quads * 4 && stringMesh.getTexCoords().size() == quads * 4 &&
                       stringMesh.getIndices().size() == quads * 6,
                   "the string mesh is not made of whole quads");
        for (const ofVec2f& t : stringMesh.getTexCoords()) {
            FUZZ_CHECK(t.x >= 0 && t.x <= 1 && t.y >= 0 && t.y <= 1, "texture coordinate (%f, %f) off the atlas",
                       t.x, t.y);
        }
    }
};

// Equal but for the rounding of the same sums taken in another order.
bool near(float a, float b) {
    return std::fabs(a - b) <= 1e-6f * std::max({1.f, std::fabs(a), std::fabs(b)});
}

// By the corners: a width or height is the difference of two coordinates, so its rounding is that
// of the coordinates, which lie far from the origin after many lines.
bool near(const ofRectangle& a, const ofRectangle& b) {
    return near(a.x, b.x) && near(a.y, b.y) && near(a.x + a.width, b.x + b.width) && near(a.y + a.height, b.y + b.height);
}

struct GlyphMetrics {
    int advance, left, top, width, rows;  // whole pixels, as FreeType renders the glyph
};

// Each table position's glyph as FreeType renders it from the font file, anti-aliased, at
// `size` points and 72 dpi.
std::vector<GlyphMetrics> freeTypeMetrics(int size, int count) {
    const OracleFace face(FONT, size);
    FUZZ_CHECK(face, "FreeType cannot open %s", FONT.c_str());
    std::vector<GlyphMetrics> metrics;
    for (int i = 0; i < count; ++i) {
        FUZZ_CHECK(FT_Load_Glyph(face.get(), face.glyphIndexAt(i), FT_LOAD_DEFAULT) == 0 &&
                       FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0,
                   "FreeType cannot render position %d", i);
        const FT_GlyphSlot slot = face->glyph;
        metrics.push_back(GlyphMetrics{int(slot->advance.x >> 6), slot->bitmap_left, slot->bitmap_top,
                                       int(slot->bitmap.width), int(slot->bitmap.rows)});
    }
    return metrics;
}

struct Quad {
    float left, top, right, bottom;  // y grows downward
};

// The layout rules walked over FreeType's metrics from a pen at (0, 0): one quad per byte with a
// glyph, a space moving the pen by the advance of 'p', a line feed starting the next line
// `lineHeight` lower at x 0, other control bytes and bytes past the table doing nothing.
std::vector<Quad> expectedQuads(const std::string& s, const std::vector<GlyphMetrics>& metrics, float lineHeight) {
    constexpr int P = 'p' - 33;
    std::vector<Quad> quads;
    float x = 0, y = 0;
    for (const char c : s) {
        const int b = static_cast<unsigned char>(c);
        const int p = b - 33;
        if (p >= int(metrics.size())) continue;
        if (b == '\n') {
            y += lineHeight;
            x = 0;
        } else if (b == ' ') {
            x += float(metrics[P].advance);
        } else if (p >= 0) {
            const GlyphMetrics& m = metrics[std::size_t(p)];
            const float left = x + float(m.left), top = y - float(m.top);
            quads.push_back(Quad{left, top, left + float(m.width), top + float(m.rows)});
            x += float(m.advance);
        }
    }
    return quads;
}

ofRectangle boundsOf(const std::vector<Quad>& quads) {
    float minX = quads[0].left, maxX = quads[0].right, minY = quads[0].top, maxY = quads[0].bottom;
    for (const Quad& q : quads) {
        minX = std::min(minX, q.left);
        maxX = std::max(maxX, q.right);
        minY = std::min(minY, q.top);
        maxY = std::max(maxY, q.bottom);
    }
    return ofRectangle(minX, minY, maxX - minX, maxY - minY);
}

// The font under test with what FreeType says about it.
struct Subject {
    std::unique_ptr<LayoutFont> font;
    std::vector<GlyphMetrics> freeType;
    float lineHeight;
};

// Vertices in the y-down frame: bottom-right, bottom-left, top-left, top-right per quad.
void checkQuads(const std::vector<ofVec3f>& vertices, const std::vector<Quad>& quads) {
    FUZZ_CHECK(vertices.size() == 4 * quads.size(), "%zu vertices, %zu glyphs", vertices.size(), quads.size());
    for (std::size_t i = 0; i < quads.size(); ++i) {
        const Quad& q = quads[i];
        const ofVec3f* v = &vertices[4 * i];
        FUZZ_CHECK(near(v[0].x, q.right) && near(v[0].y, q.bottom) && near(v[1].x, q.left) && near(v[1].y, q.bottom) &&
                       near(v[2].x, q.left) && near(v[2].y, q.top) && near(v[3].x, q.right) && near(v[3].y, q.top),
                   "glyph %zu: quad (%f, %f)-(%f, %f), FreeType's advances put it at (%f, %f)-(%f, %f)", i, v[1].x,
                   v[2].y, v[0].x, v[0].y, q.left, q.top, q.right, q.bottom);
    }
}

void checkLayout(Subject& subject, const std::string& s) {
    const std::vector<ofVec3f> flipped = subject.font->layOut(s, true);
    const std::vector<ofVec3f> upward = subject.font->layOut(s, false);
    const std::vector<Quad> quads = expectedQuads(s, subject.freeType, subject.lineHeight);
    checkQuads(flipped, quads);
    FUZZ_CHECK(upward.size() == flipped.size(), "the two frames lay out different quads");
    for (std::size_t i = 0; i < flipped.size(); ++i) {
        FUZZ_CHECK(upward[i].x == flipped[i].x && upward[i].y == -flipped[i].y && flipped[i].z == 0,
                   "vertex %zu: (%f, %f) upward is not the mirror of (%f, %f)", i, upward[i].x, upward[i].y,
                   flipped[i].x, flipped[i].y);
    }

    const ofRectangle box = subject.font->getStringBoundingBox(s, 0, 0);
    if (quads.empty()) {
        const ofRectangle none = s.empty() ? ofRectangle(0, 0, 0, 0) : ofRectangle(-1, -1, 0, 0);
        FUZZ_CHECK(box == none, "a string without glyphs has box (%f, %f, %f, %f)", box.x, box.y, box.width,
                   box.height);
        return;
    }
    const ofRectangle expected = boundsOf(quads);
    FUZZ_CHECK(near(box, expected), "box (%f, %f, %f, %f), FreeType's glyphs cover (%f, %f, %f, %f)", box.x, box.y,
               box.width, box.height, expected.x, expected.y, expected.width, expected.height);

    const ofRectangle moved = subject.font->getStringBoundingBox(s, 10, 20);
    FUZZ_CHECK(near(moved, ofRectangle(box.x + 10, box.y + 20, box.width, box.height)),
               "the box measured at (10, 20) is (%f, %f, %f, %f), not the box at the origin (%f, %f, %f, %f) moved",
               moved.x, moved.y, moved.width, moved.height, box.x, box.y, box.width, box.height);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::vector<Subject> subjects = [] {
        ofSetLogLevel(OF_LOG_SILENT);
        struct Setting {
            int size;
            bool fullCharacterSet;
        };
        std::vector<Subject> loaded;
        for (const Setting setting : {Setting{12, true}, Setting{50, true}, Setting{12, false}}) {
            auto font = std::make_unique<LayoutFont>();
            FUZZ_CHECK(font->loadGlyphs(FONT, setting.size, true, setting.fullCharacterSet, false, 0, 72),
                       "cannot load %s", FONT.c_str());
            std::vector<GlyphMetrics> metrics = freeTypeMetrics(setting.size, characterCount(setting.fullCharacterSet));
            loaded.push_back(Subject{std::move(font), std::move(metrics), float(setting.size) * 1.43f});
        }
        return loaded;
    }();
    const std::string s(reinterpret_cast<const char*>(data), size);
    for (Subject& subject : subjects) {
        checkLayout(subject, s);
        // What drawString lays out: with the full set, the string converted to Latin-9.
        if (subject.font->hasFullCharacterSet()) {
            const std::string converted = ofConvertUTF8ToLatin9(s);
            checkQuads(subject.font->layOut(converted, true), expectedQuads(converted, subject.freeType, subject.lineHeight));
        }
    }
    return 0;
}
