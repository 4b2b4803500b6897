// String layout and bounding boxes of any bytes, with the program's font loaded without OpenGL
// at the program's two sizes and with the reduced character set. The bounding box must be the
// bounds of the laid-out quads, the frame without the flip must mirror the flipped one, every
// byte with a glyph must give exactly one quad, and a box measured elsewhere is the box moved.
#include "FuzzCheck.h"

#include "ofLatin9.h"
#include "ofLog.h"
#include "ofTrueTypeFont.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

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

bool near(float a, float b) {
    return std::fabs(a - b) <= 1e-4f * std::max({1.f, std::fabs(a), std::fabs(b)});
}

bool near(const ofRectangle& a, const ofRectangle& b) {
    return near(a.x, b.x) && near(a.y, b.y) && near(a.width, b.width) && near(a.height, b.height);
}

std::size_t bytesWithGlyphs(const std::string& s, int numCharacters) {
    return std::size_t(std::count_if(s.begin(), s.end(), [&](char c) {
        const int p = int(static_cast<unsigned char>(c)) - 33;
        return p >= 0 && p < numCharacters;
    }));
}

void checkLayout(LayoutFont& font, const std::string& s) {
    const std::vector<ofVec3f> flipped = font.layOut(s, true);
    const std::vector<ofVec3f> upward = font.layOut(s, false);
    const std::size_t glyphs = bytesWithGlyphs(s, font.getNumCharacters());
    FUZZ_CHECK(flipped.size() == 4 * glyphs, "%zu vertices for %zu glyph bytes", flipped.size(), glyphs);
    FUZZ_CHECK(upward.size() == flipped.size(), "the two frames lay out different quads");
    for (std::size_t i = 0; i < flipped.size(); ++i) {
        FUZZ_CHECK(upward[i].x == flipped[i].x && upward[i].y == -flipped[i].y && flipped[i].z == 0,
                   "vertex %zu: (%f, %f) upward is not the mirror of (%f, %f)", i, upward[i].x, upward[i].y,
                   flipped[i].x, flipped[i].y);
    }

    const ofRectangle box = font.getStringBoundingBox(s, 0, 0);
    if (glyphs == 0) {
        const ofRectangle none = s.empty() ? ofRectangle(0, 0, 0, 0) : ofRectangle(-1, -1, 0, 0);
        FUZZ_CHECK(box == none, "a string without glyphs has box (%f, %f, %f, %f)", box.x, box.y, box.width,
                   box.height);
        return;
    }
    float minX = flipped[0].x, maxX = minX, minY = flipped[0].y, maxY = minY;
    for (const ofVec3f& v : flipped) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    const ofRectangle quadBounds(minX, minY, maxX - minX, maxY - minY);
    FUZZ_CHECK(near(box, quadBounds), "box (%f, %f, %f, %f), quads cover (%f, %f, %f, %f)", box.x, box.y,
               box.width, box.height, quadBounds.x, quadBounds.y, quadBounds.width, quadBounds.height);

    const ofRectangle moved = font.getStringBoundingBox(s, 10, 20);
    FUZZ_CHECK(near(moved, ofRectangle(box.x + 10, box.y + 20, box.width, box.height)),
               "the box measured at (10, 20) is not the box at the origin moved");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<std::unique_ptr<LayoutFont>> fonts = [] {
        ofSetLogLevel(OF_LOG_SILENT);
        struct Setting {
            int size;
            bool fullCharacterSet;
        };
        std::vector<std::unique_ptr<LayoutFont>> loaded;
        for (const Setting setting : {Setting{12, true}, Setting{50, true}, Setting{12, false}}) {
            loaded.push_back(std::make_unique<LayoutFont>());
            FUZZ_CHECK(loaded.back()->loadGlyphs(FONT, setting.size, true, setting.fullCharacterSet, false, 0, 72),
                       "cannot load %s", FONT.c_str());
        }
        return loaded;
    }();
    const std::string s(reinterpret_cast<const char*>(data), size);
    for (const auto& font : fonts) {
        checkLayout(*font, s);
        // What drawString lays out: with the full set, the string converted to Latin-9.
        if (font->hasFullCharacterSet()) {
            const std::string converted = ofConvertUTF8ToLatin9(s);
            const std::size_t glyphs = bytesWithGlyphs(converted, font->getNumCharacters());
            FUZZ_CHECK(font->layOut(converted, true).size() == 4 * glyphs, "the converted string lost quads");
        }
    }
    return 0;
}
