// Font loading (FreeType -> glyph table, outlines, atlas image -> texture), string layout,
// drawing and measuring. The OpenGL side lives behind ofTexture and ofBlendState.
#include "ofTrueTypeFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_OUTLINE_H

#include "ofBlendState.h"
#include "ofFontLookup.h"
#include "ofGLProgrammableRenderer.h"
#include "ofGraphics.h"
#include "ofLatin9.h"
#include "ofLog.h"
#include "ofUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sys/stat.h>

namespace {

const char* const MODULE = "ofTrueTypeFont";
constexpr int GL_NEAREST_FILTER = 0x2600;  // GL_NEAREST
constexpr int GL_LINEAR_FILTER = 0x2601;   // GL_LINEAR
constexpr int SPACE_ADVANCE_GLYPH = 'p' - 33;  // the space has no record; it borrows 'p''s advance
// The largest atlas a load builds (64 MB of texels). The program's fonts need 256 and 1024; a font
// with a tiny em or huge outlines would otherwise render gigabytes of bitmaps for an atlas that
// no driver takes, so such a load fails instead.
constexpr int MAX_ATLAS_SIDE = 4096;

int ttfGlobalDpi = 96;
bool librariesInitialized = false;
FT_Library library = nullptr;

// The Unicode code point of a Latin-9 code: Latin-1 except for eight codes.
FT_ULong latin9ToUnicode(int code) {
    switch (code) {
    case 164: return 0x20AC;  // euro sign
    case 166: return 0x0160;  // S caron
    case 168: return 0x0161;  // s caron
    case 180: return 0x017D;  // Z caron
    case 184: return 0x017E;  // z caron
    case 188: return 0x0152;  // OE
    case 189: return 0x0153;  // oe
    case 190: return 0x0178;  // Y diaeresis
    default: return FT_ULong(code);
    }
}

bool fileExists(const std::string& path) {
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0;
}

// Shelf placement of the sorted records in a side x side square: calls place(record, x, y)
// for each cell's top-left corner; false when the rows run past the bottom, or when a cell
// is wider or taller than the square (the first row, too: a glyph far larger than the area
// estimate would otherwise be placed across the atlas's edge).
template <class Place>
bool placeShelves(const std::vector<charProps>& sorted, int side, int border, Place place) {
    if (sorted.empty()) return true;
    int x = 0, y = 0;
    int rowHeight = int(sorted.front().texelHeight + 2 * border);
    if (rowHeight > side) return false;
    for (const charProps& r : sorted) {
        if (r.texelWidth + 2 * border > side) return false;
        if (float(x) + r.texelWidth + 2 * border > side) {
            y += rowHeight;
            rowHeight = int(r.texelHeight + 2 * border);
            x = 0;
            if (y + rowHeight > side) return false;
        }
        place(r, x, y);
        x = int(float(x) + r.texelWidth + 2 * border);
    }
    return true;
}

// Two-channel buffer of a glyph bitmap: luminance 255, coverage in alpha. The bitmap is one
// byte per pixel with levels 0 .. num_grays - 1 (see coverageOf). Unallocated, with the log
// line of ofPixels, when the memory cannot be had.
ofPixels expandBitmap(const FT_Bitmap& bitmap) {
    int width = int(bitmap.width), rows = int(bitmap.rows);
    ofPixels expanded;
    expanded.allocate(width, rows, 2);
    if (!expanded.isAllocated()) return expanded;
    expanded.set(0, 255);
    expanded.set(1, 0);
    if (bitmap.buffer == nullptr || bitmap.num_grays < 2) return expanded;
    const int top = bitmap.num_grays - 1;
    // Rows are `pitch` bytes apart; a negative pitch stores them bottom row first.
    int stride = std::abs(bitmap.pitch);
    for (int r = 0; r < rows; ++r) {
        const unsigned char* row = bitmap.buffer + size_t(bitmap.pitch < 0 ? rows - 1 - r : r) * size_t(stride);
        for (int k = 0; k < width; ++k) {
            expanded[(size_t(r) * size_t(width) + size_t(k)) * 2 + 1] =
                static_cast<unsigned char>(row[k] * 255 / top);
        }
    }
    return expanded;
}

// The slot's bitmap as one byte per pixel. Glyphs that are bitmaps already (bitmap fonts,
// embedded strikes) come back from rendering as they are stored, 1, 2, 4 or 8 bits per pixel,
// whatever mode was asked for; FreeType's own conversion reads each within its rows.
FT_Error coverageOf(const FT_Bitmap& bitmap, FT_Bitmap& gray) {
    FT_Bitmap_Init(&gray);
    if (bitmap.buffer == nullptr || bitmap.width == 0 || bitmap.rows == 0) {
        gray.width = bitmap.width;
        gray.rows = bitmap.rows;
        return 0;
    }
    return FT_Bitmap_Convert(library, &bitmap, &gray, 1);
}

ofVec3f outlinePoint(const FT_Vector& v) {
    return ofVec3f(float(v.x) / 64.f, float(-v.y) / 64.f, 0);
}

// Contours of a FreeType outline as closed sub-paths: on-curve points as lines, conic
// control points as quadratic segments (with the implied on-curve midpoints between two
// conic points), pairs of cubic control points as cubic segments.
void buildOutline(const FT_Outline& outline, ofPath& path) {
    path.setUseShapeColor(false);
    int start = 0;
    for (int c = 0; c < outline.n_contours; ++c) {
        int end = outline.contours[c];
        if (end < start) break;  // malformed outline
        auto point = [&](int k) { return outlinePoint(outline.points[k]); };
        auto tag = [&](int k) { return FT_CURVE_TAG(outline.tags[k]); };
        auto next = [&](int k) { return k == end ? start : k + 1; };
        auto prev = [&](int k) { return k == start ? end : k - 1; };

        ofVec3f curveStart = point(end);
        if (tag(start) == FT_CURVE_TAG_CONIC && tag(end) == FT_CURVE_TAG_CONIC) {
            curveStart = (point(end) + point(start)) * 0.5f;
        }
        for (int k = start; k <= end; ++k) {
            ofVec3f p = point(k);
            switch (tag(k)) {
            case FT_CURVE_TAG_ON:
                path.lineTo(p);
                curveStart = p;
                break;
            case FT_CURVE_TAG_CONIC: {
                int n = next(k);
                if (tag(n) == FT_CURVE_TAG_CONIC) {
                    ofVec3f mid = (p + point(n)) * 0.5f;
                    path.quadBezierTo(curveStart, p, mid);
                    curveStart = mid;
                } else {
                    path.quadBezierTo(curveStart, p, point(n));
                }
                break;
            }
            default:  // cubic control point: the second of a pair draws the segment
                if (tag(prev(k)) == FT_CURVE_TAG_CUBIC) {
                    path.bezierTo(point(prev(k)), p, point(next(k)));
                }
                break;
            }
        }
        path.close();
        start = end + 1;
    }
}

}  // namespace

bool compare_cps(const charProps& a, const charProps& b) {
    if (a.texelHeight != b.texelHeight) return a.texelHeight > b.texelHeight;
    return a.texelWidth > b.texelWidth;
}

ofTrueTypeFont::ofTrueTypeFont()
    : dpi(ttfGlobalDpi), savedBlendSrc(ofBlendState().src), savedBlendDst(ofBlendState().dst) {
    stringMesh.setMode(OF_PRIMITIVE_TRIANGLES);
}

ofTrueTypeFont::~ofTrueTypeFont() {
    if (bLoaded) {
        atlas.clear();
        bLoaded = false;
    }
}

void ofTrueTypeFont::setGlobalDpi(int newDpi) {
    ttfGlobalDpi = newDpi;
}

int ofTrueTypeFont::getGlobalDpi() {
    return ttfGlobalDpi;
}

bool ofTrueTypeFont::initLibraries() {
    if (librariesInitialized) return true;
    FT_Error error = FT_Init_FreeType(&library);
    if (error) {
        ofLogError(MODULE) << "loadFont(): couldn't initialize Freetype lib: FT_Error " << error;
        return false;
    }
    librariesInitialized = true;
    return true;
}

void ofTrueTypeFont::finishLibraries() {
    if (librariesInitialized) {
        FT_Done_FreeType(library);
    }
}

bool ofTrueTypeFont::loadFont(std::string filename, int fontsize, bool antialiased,
                              bool fullCharacterSet, bool makeContours, float simplifyAmt,
                              int dpiArg) {
    ofPixels atlasPixels;
    if (!loadGlyphs(filename, fontsize, antialiased, fullCharacterSet, makeContours, simplifyAmt,
                    dpiArg, &atlasPixels)) {
        return false;
    }
    atlas.allocate(atlasPixels, false);
    if (!atlas.isAllocated()) {  // the texture logged why
        bGlyphsBuilt = false;
        return false;
    }
    if (bAntialiased && fontsize > 20) {
        atlas.setTextureMinMagFilter(GL_LINEAR_FILTER, GL_LINEAR_FILTER);
    } else {
        atlas.setTextureMinMagFilter(GL_NEAREST_FILTER, GL_NEAREST_FILTER);
    }
    atlas.loadData(atlasPixels);
    bLoaded = true;
    return true;
}

bool ofTrueTypeFont::loadGlyphs(std::string filename, int fontsize, bool antialiased,
                                bool fullCharacterSet, bool makeContours, float simplifyAmt,
                                int dpiArg, ofPixels* atlasOut) {
    initLibraries();  // without a library the face creation below fails and says so

    // A failed load must not leave the previous font usable.
    if (bLoaded) atlas.clear();
    bLoaded = false;
    bGlyphsBuilt = false;

    dpi = dpiArg != 0 ? dpiArg : ttfGlobalDpi;
    bAntialiased = antialiased;
    bFullCharset = fullCharacterSet;
    fontSize = fontsize;
    bMakeOutlines = makeContours;
    simplifyAmount = simplifyAmt;

    // --- open the face (the messages call this step loadFontFace) ---
    std::string name = filename;
    int faceIndex = 0;
    fontFilePath = ofToDataPath(filename, true);
    if (!fileExists(fontFilePath)) {
        if (filename == OF_TTF_SANS) {
            name = "Helvetica Neue";
            faceIndex = 4;
        } else if (filename == OF_TTF_SERIF) {
            name = "Times New Roman";
        } else if (filename == OF_TTF_MONO) {
            name = "Menlo Regular";
        }
        fontFilePath = ofFindSystemFontPath(name);
        if (fontFilePath.empty()) {
            ofLogError(MODULE) << "loadFontFace(): couldn't find font \"" << name << "\"";
            return false;
        }
        ofLogVerbose(MODULE) << "loadFontFace(): \"" << name
                             << "\" not a file in data loading system font from \"" << fontFilePath
                             << "\"";
    }
    FT_Face face = nullptr;
    FT_Error error = librariesInitialized
                         ? FT_New_Face(library, fontFilePath.c_str(), faceIndex, &face)
                         : FT_Err_Invalid_Library_Handle;
    if (error) {
        ofLogError(MODULE) << "loadFontFace(): couldn't create new face for \"" << name
                           << "\": FT_Error " << error << " "
                           << (error == 1 ? "INVALID FILENAME" : "unknown freetype");
        return false;
    }

    FT_Set_Char_Size(face, FT_F26Dot6(fontsize) * 64, FT_F26Dot6(fontsize) * 64, FT_UInt(dpi),
                     FT_UInt(dpi));
    lineHeight = float(fontsize) * 1.43f;
    numCharacters = bFullCharset ? 223 : 95;
    glyphs.resize(size_t(numCharacters), charProps{});

    if (bMakeOutlines) {
        glyphOutlines.assign(size_t(numCharacters), ofPath());
        glyphOutlinesMirrored.assign(size_t(numCharacters), ofPath());
    }

    // --- glyphs: metrics, outlines, expanded bitmaps ---
    std::vector<ofPixels> expanded(static_cast<size_t>(numCharacters));
    // 64 bits: the estimate of (width + 6) x (top + 6) over 223 glyphs overflows an int for
    // fonts of a few thousand pixels.
    int64_t areaSum = 0;
    // The cells' true area: once it exceeds the largest atlas, no placement can succeed.
    int64_t cellArea = 0;
    const auto tooLarge = [&](int64_t width, int64_t rows) {
        return cellArea + (width + 2 * border) * (rows + 2 * border) > int64_t(MAX_ATLAS_SIDE) * MAX_ATLAS_SIDE;
    };
    const auto logTooLarge = [&]() {
        ofLogError(MODULE) << "loadFont(): the glyphs of \"" << name << "\" at size " << fontsize
                           << " need an atlas larger than " << MAX_ATLAS_SIDE << " pixels";
    };
    FT_Bitmap gray;
    FT_Bitmap_Init(&gray);
    const auto giveUp = [&]() {
        FT_Bitmap_Done(library, &gray);
        FT_Done_Face(face);
        return false;
    };
    for (int i = 0; i < numCharacters; ++i) {
        charProps& record = glyphs[size_t(i)];
        record = charProps{};
        record.character = i;
        // An empty glyph: zero metrics, nothing in the atlas, no outline.
        auto leaveEmpty = [&]() {
            expanded[size_t(i)].allocate(0, 0, 2);
            areaSum += int64_t(2 * border) * (2 * border);
        };
        auto emptyGlyph = [&](const char* step, FT_Error code) {
            ofLogError(MODULE) << "loadFont(): " << step << " failed for char " << i << ": FT_Error " << code;
            leaveEmpty();
        };
        // A glyph no atlas can hold could never be drawn: it is left empty, as one that fails to
        // render, and the rest of the font stays usable.
        auto emptyIfAloneTooLarge = [&](int64_t width, int64_t rows) {
            if (std::max(width, rows) + 2 * border <= MAX_ATLAS_SIDE) return false;
            ofLogError(MODULE) << "loadFont(): char " << i << " is " << width << " x " << rows
                               << " pixels, larger than the largest atlas, " << MAX_ATLAS_SIDE << " pixels";
            leaveEmpty();
            return true;
        };
        FT_UInt glyphIndex = FT_Get_Char_Index(face, latin9ToUnicode(i + 33));
        error = FT_Load_Glyph(face, glyphIndex, FT_LOAD_DEFAULT);
        if (error) {
            emptyGlyph("FT_Load_Glyph", error);
            continue;
        }
        FT_GlyphSlot slot = face->glyph;
        // Before rendering, from the outline's size (the rendered box may be a pixel wider), so
        // that no hostile glyph is rasterised into gigabytes first.
        const int64_t outlineWidth = std::max<FT_Pos>(slot->metrics.width, 0) / 64 + 2;
        const int64_t outlineRows = std::max<FT_Pos>(slot->metrics.height, 0) / 64 + 2;
        if (emptyIfAloneTooLarge(outlineWidth, outlineRows)) continue;
        if (tooLarge(outlineWidth, outlineRows)) {
            logTooLarge();
            return giveUp();
        }
        // A failed render (a raster overflow on a huge glyph) leaves the outline's metrics
        // and no bitmap behind.
        error = FT_Render_Glyph(slot, bAntialiased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO);
        if (error) {
            emptyGlyph("FT_Render_Glyph", error);
            continue;
        }
        FT_Bitmap_Done(library, &gray);
        error = coverageOf(slot->bitmap, gray);
        if (error) {
            emptyGlyph("FT_Bitmap_Convert", error);
            continue;
        }
        if (emptyIfAloneTooLarge(gray.width, gray.rows)) continue;

        if (bMakeOutlines) {
            ofPath& outline = glyphOutlines[size_t(i)];
            buildOutline(slot->outline, outline);
            ofPath& mirrored = glyphOutlinesMirrored[size_t(i)];
            mirrored = outline;
            mirrored.translate(ofVec3f(0, float(slot->bitmap_top), 0));
            mirrored.scale(1, -1);
            if (simplifyAmount > 0) outline.simplify(simplifyAmount);
            outline.getTessellation();
            if (simplifyAmount > 0) mirrored.simplify(simplifyAmount);
            mirrored.getTessellation();
        }

        record.bitmapTop = slot->bitmap_top;
        record.bitmapWidth = int(slot->bitmap.width);
        record.advance = int(slot->advance.x >> 6);
        record.bitmapRows = int(slot->bitmap.rows);
        record.bitmapLeft = slot->bitmap_left;
        record.texelWidth = float(record.bitmapWidth);
        record.texelHeight = float(record.bitmapRows);
        record.quadRight = float(record.bitmapLeft + record.bitmapWidth);
        record.quadLeft = float(record.bitmapLeft);
        record.quadBottom = float(record.bitmapRows - record.bitmapTop);
        record.quadTop = float(-record.bitmapTop);

        if (tooLarge(record.bitmapWidth, record.bitmapRows)) {
            logTooLarge();
            return giveUp();
        }
        cellArea += int64_t(record.bitmapWidth + 2 * border) * (record.bitmapRows + 2 * border);
        expanded[size_t(i)] = expandBitmap(gray);
        if (!expanded[size_t(i)].isAllocated()) return giveUp();
        // The estimate takes the top bearing, not the row count, as the height.
        areaSum += int64_t(record.bitmapWidth + 2 * border) * (record.bitmapTop + 2 * border);
    }
    FT_Bitmap_Done(library, &gray);
    FT_Done_Face(face);

    // --- the atlas: smallest power-of-two square, from the area estimate up, that the
    // shelves fit in ---
    std::vector<charProps> sorted = glyphs;
    std::sort(sorted.begin(), sorted.end(), compare_cps);

    // An estimate below 1 (glyphs hanging far below the baseline) would start the search
    // at log(0) and never end.
    float alpha = float(double(std::log(float(std::max<int64_t>(areaSum, 1)))) * 1.44269);
    // The estimate counts top bearings, which a hostile font makes huge over tiny bitmaps: the
    // search starts no higher than the largest atlas (an alpha of 2 log2(side) - 1 gives that side).
    alpha = std::min(alpha, 2.f * std::log2(float(MAX_ATLAS_SIDE)) - 1.f);
    int side = 0;
    for (;;) {
        side = int(std::exp2(std::floor(double(alpha * 0.5f) + 0.5)));
        if (side > MAX_ATLAS_SIDE) {
            logTooLarge();
            return false;
        }
        if (placeShelves(sorted, side, border, [](const charProps&, int, int) {})) break;
        alpha += 1;
    }

    ofPixels atlasPixels;
    atlasPixels.allocate(side, side, 2);
    if (!atlasPixels.isAllocated()) return false;
    atlasPixels.set(0, 255);
    atlasPixels.set(1, 0);
    placeShelves(sorted, side, border, [&](const charProps& r, int x, int y) {
        charProps& target = glyphs[size_t(r.character)];
        target.texLeft = float(x + border) / float(side);
        target.texTop = float(y + border) / float(side);
        target.texRight = (r.texelWidth + float(x) + float(border)) / float(side);
        target.texBottom = (r.texelHeight + float(y) + float(border)) / float(side);
        expanded[size_t(r.character)].pasteInto(atlasPixels, x + border, y + border);
    });

    // Colour comes from the drawing colour alone: white texels, coverage in alpha.
    if (atlasOut != nullptr) {
        ofPixels& rgba = *atlasOut;
        rgba.allocate(side, side, 4);
        if (!rgba.isAllocated()) return false;
        ofPixels luminance = atlasPixels.getChannel(0);
        ofPixels coverage = atlasPixels.getChannel(1);
        rgba.setChannel(0, luminance);
        rgba.setChannel(1, luminance);
        rgba.setChannel(2, luminance);
        rgba.setChannel(3, coverage);
    }
    bGlyphsBuilt = true;
    return true;
}

// --- drawing ---

void ofTrueTypeFont::drawString(std::string s, float x, float y) {
    if (bFullCharset) {
        s = ofConvertUTF8ToLatin9(s);
    }
    if (!bLoaded) {
        ofLogError(MODULE) << "drawString(): font not allocated: line " << 1094 << " in " << __FILE__;
        return;
    }
    if (bBound) {
        // Drawn at unbind(), perhaps under other matrices: every line goes in.
        createStringMesh(s, x, y);
        return;
    }
    bind();
    // Drawn right away under the current matrices: lines wholly out of view need not be sent.
    if (auto renderer = ofGetGLProgrammableRenderer()) {
        const ofViewVolume view(renderer->getMatrixStack().getModelViewProjectionMatrix());
        createStringMesh(s, x, y, ofIsVFlipped(), &view);
    } else {
        createStringMesh(s, x, y);
    }
    unbind();
}

void ofTrueTypeFont::bind() {
    if (bBound) return;
    ofBlendState saved = ofGetBlendState();
    savedBlendEnabled = saved.enabled;
    savedBlendSrc = saved.src;
    savedBlendDst = saved.dst;
    ofEnableSourceAlphaBlending();
    atlas.bind();
    stringMesh.clear();
    bBound = true;
}

void ofTrueTypeFont::unbind() {
    if (!bBound) return;
    stringMesh.drawFaces();
    atlas.unbind();
    ofBlendState saved;
    saved.enabled = savedBlendEnabled;
    saved.src = savedBlendSrc;
    saved.dst = savedBlendDst;
    ofRestoreBlendState(saved);
    bBound = false;
}

void ofTrueTypeFont::createStringMesh(const std::string& s, float x, float y) {
    createStringMesh(s, x, y, ofIsVFlipped());
}

void ofTrueTypeFont::createStringMesh(const std::string& s, float x, float y, bool vFlipped) {
    createStringMesh(s, x, y, vFlipped, nullptr);
}

namespace {

// Calls glyph(p, penX) for each glyph of the line [begin, end) of s laid out from x, with the
// pen advanced as the layout advances it; characters beyond the font are skipped, spaces advance.
template <class Glyph>
void forEachGlyph(const std::string& s, std::size_t begin, std::size_t end, float x, int numCharacters,
                  const std::vector<charProps>& glyphs, float letterSpacing, float spaceAdvance, Glyph glyph) {
    float penX = x;
    for (std::size_t i = begin; i < end; ++i) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        const int p = int(b) - 33;
        if (p >= numCharacters) continue;
        if (b == ' ') {
            penX += spaceAdvance;
        } else if (p >= 0) {
            glyph(p, penX);
            penX += float(glyphs[size_t(p)].advance) * letterSpacing;
        }
    }
}

}  // namespace

void ofTrueTypeFont::createStringMesh(const std::string& s, float x, float y, bool vFlipped,
                                      const ofViewVolume* view) {
    if (glyphs.size() < size_t(numCharacters) || numCharacters <= SPACE_ADVANCE_GLYPH) return;
    const float direction = vFlipped ? 1.f : -1.f;
    const float spaceAdvance = float(glyphs[SPACE_ADVANCE_GLYPH].advance) * letterSpacing * spaceFactor;
    // What any glyph can reach from its pen, and how far the pen moves per character: a box
    // that holds a line of n characters whatever they are, for passing over most lines of a
    // long text without looking at their characters. Only a view has use for it.
    float stepLow = std::min(0.f, spaceAdvance), stepHigh = std::max(0.f, spaceAdvance);
    float reachLeft = 0, reachRight = 0, reachLow = 0, reachHigh = 0;
    for (int p = 0; view && p < numCharacters; ++p) {
        const charProps& r = glyphs[size_t(p)];
        const float step = float(r.advance) * letterSpacing;
        stepLow = std::min(stepLow, step);
        stepHigh = std::max(stepHigh, step);
        reachLeft = std::min({reachLeft, r.quadLeft, r.quadRight});
        reachRight = std::max({reachRight, r.quadLeft, r.quadRight});
        const float bottom = vFlipped ? r.quadBottom : -r.quadBottom, top = vFlipped ? r.quadTop : -r.quadTop;
        reachLow = std::min({reachLow, bottom, top});
        reachHigh = std::max({reachHigh, bottom, top});
    }
    float penY = y;
    for (std::size_t begin = 0;;) {
        const std::size_t newline = s.find('\n', begin);
        const std::size_t end = newline == std::string::npos ? s.size() : newline;
        bool outside = false;
        if (view) {
            // Widened by a pixel and more than the rounding of the pen's float sums.
            const double n = double(end - begin);
            const double left = double(x) + n * stepLow + reachLeft, right = double(x) + n * stepHigh + reachRight;
            const double slack = 1 + 1e-4 * (std::fabs(left) + std::fabs(right));
            outside = view->rectangleOutside(float(left - slack), float(double(penY) + reachLow - 1),
                                             float(right + slack), float(double(penY) + reachHigh + 1));
        }
        if (view && !outside) {
            // The box of the line's quads, with the corners drawChar gives them.
            float left = INFINITY, right = -INFINITY, low = INFINITY, high = -INFINITY;
            forEachGlyph(s, begin, end, x, numCharacters, glyphs, letterSpacing, spaceAdvance, [&](int p, float penX) {
                const charProps& r = glyphs[size_t(p)];
                const float bottom = (vFlipped ? r.quadBottom : -r.quadBottom) + penY;
                const float top = (vFlipped ? r.quadTop : -r.quadTop) + penY;
                left = std::min(left, penX + r.quadLeft);
                right = std::max(right, penX + r.quadRight);
                low = std::min({low, bottom, top});
                high = std::max({high, bottom, top});
            });
            outside = left > right || view->rectangleOutside(left, low, right, high);
        }
        if (!outside) {
            forEachGlyph(s, begin, end, x, numCharacters, glyphs, letterSpacing, spaceAdvance,
                         [&](int p, float penX) { drawChar(p, penX, penY, vFlipped); });
        }
        if (newline == std::string::npos) break;
        penY += lineHeight * direction;
        begin = newline + 1;
    }
}

void ofTrueTypeFont::drawChar(int c, float x, float y) {
    drawChar(c, x, y, ofIsVFlipped());
}

void ofTrueTypeFont::drawChar(int c, float x, float y, bool vFlipped) {
    if (c < 0 || c >= numCharacters || size_t(c) >= glyphs.size()) return;
    const charProps& r = glyphs[size_t(c)];
    float left = x + r.quadLeft;
    float right = x + r.quadRight;
    float bottom = vFlipped ? r.quadBottom : -r.quadBottom;
    float top = vFlipped ? r.quadTop : -r.quadTop;
    bottom += y;
    top += y;

    unsigned int first = unsigned(stringMesh.getNumVertices());
    stringMesh.addVertex(ofVec3f(right, bottom, 0));
    stringMesh.addVertex(ofVec3f(left, bottom, 0));
    stringMesh.addVertex(ofVec3f(left, top, 0));
    stringMesh.addVertex(ofVec3f(right, top, 0));
    stringMesh.addTexCoord(ofVec2f(r.texRight, r.texBottom));
    stringMesh.addTexCoord(ofVec2f(r.texLeft, r.texBottom));
    stringMesh.addTexCoord(ofVec2f(r.texLeft, r.texTop));
    stringMesh.addTexCoord(ofVec2f(r.texRight, r.texTop));
    const unsigned int quad[6] = {first, first + 1, first + 2, first + 2, first + 3, first};
    stringMesh.addIndices(quad, 6);
}

ofRectangle ofTrueTypeFont::getStringBoundingBox(const std::string& s, float x, float y) const {
    if (!bGlyphsBuilt) {
        ofLogError(MODULE) << "getStringBoundingBox(): font not allocated";
        return ofRectangle(0, 0, 0, 0);
    }
    if (s.empty() || glyphs.empty() || numCharacters <= SPACE_ADVANCE_GLYPH) {
        return ofRectangle(0, 0, 0, 0);
    }
    // Measured byte by byte, unconverted: a two-byte UTF-8 character counts as two glyphs.
    float xo = 0, yo = 0;
    float minX = -1, minY = -1, maxX = -1, maxY = -1;
    bool first = true;
    for (unsigned char b : s) {
        int p = int(b) - 33;
        if (p >= numCharacters) continue;
        if (b == '\n') {
            yo += lineHeight;  // the box is in the y-down frame whatever the renderer's flip
            xo = 0;
        } else if (b == ' ') {
            xo += float(glyphs[SPACE_ADVANCE_GLYPH].advance) * letterSpacing * spaceFactor;
        } else if (p >= 0) {
            const charProps& r = glyphs[size_t(p)];
            int width = int(float(r.bitmapWidth) * letterSpacing);
            float left = x + xo + float(r.bitmapLeft);
            float right = left + float(width);
            float top = y + yo - float(r.bitmapTop);
            float bottom = y + yo + float(r.bitmapRows) - float(r.bitmapTop);
            xo += float(r.advance) * letterSpacing;
            if (first) {
                minX = left;
                minY = top;
                maxX = right;
                maxY = bottom;
                first = false;
            } else {
                minX = std::min(minX, left);
                minY = std::min(minY, top);
                maxX = std::max(maxX, right);
                maxY = std::max(maxY, bottom);
            }
        }
    }
    return ofRectangle(minX, minY, maxX - minX, maxY - minY);
}
