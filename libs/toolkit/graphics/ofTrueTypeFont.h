// ofTrueTypeFont: a TrueType font loaded with FreeType into a glyph table (one record per
// 8-bit Latin-9 code from 33) and one texture atlas holding every glyph bitmap, so that a
// string draws as one textured mesh with one texture binding. Optionally keeps a vector
// outline per character.
//
// The load runs in two halves: loadGlyphs() does everything in memory (FreeType, outlines,
// the table and the atlas image); loadFont() adds the texture upload, which needs the
// OpenGL context. Layout and measuring are plain C++; drawing needs the context.
//
// Depends on: FreeType, ofPixels, ofTexture, ofMesh, ofPath, the renderer (via ofGraphics).
#pragma once

#include "ofMesh.h"
#include "ofPath.h"
#include "ofPixels.h"
#include "ofRectangle.h"
#include "ofTexture.h"
#include "ofViewVolume.h"

#include <string>
#include <vector>

// Generic family names, looked up as installed fonts when no such file is in the data folder.
inline const std::string OF_TTF_SANS = "sans-serif";
inline const std::string OF_TTF_SERIF = "serif";
inline const std::string OF_TTF_MONO = "monospace";

// One glyph of the table. Quad fields are offsets from the pen on the baseline in a frame
// whose y grows downward; texture fields are fractions of the atlas side, v = 0 at its top row.
struct charProps {
    int character;    // position in the table: the character code minus 33
    int bitmapTop;    // pixels from the baseline up to the bitmap's top row
    int bitmapWidth;  // pixels
    int advance;      // whole pixels (26.6 advance >> 6, rounding toward minus infinity)
    int bitmapRows;   // pixel rows
    int bitmapLeft;   // pixels from the pen to the bitmap's left column
    float texelWidth;   // bitmapWidth
    float texelHeight;  // bitmapRows
    float quadRight;    // bitmapLeft + bitmapWidth
    float quadLeft;     // bitmapLeft
    float quadBottom;   // bitmapRows - bitmapTop
    float quadTop;      // -bitmapTop
    float texRight;
    float texLeft;
    float texBottom;
    float texTop;
};

// The atlas order: taller first, and among equal heights wider first.
bool compare_cps(const charProps& a, const charProps& b);

class ofTrueTypeFont {
public:
    // Touches neither FreeType nor OpenGL: fonts may be global objects.
    ofTrueTypeFont();
    virtual ~ofTrueTypeFont();

    // The system never copies a font (it owns a texture and a batch state).
    ofTrueTypeFont(const ofTrueTypeFont&) = delete;
    ofTrueTypeFont& operator=(const ofTrueTypeFont&) = delete;

    // The resolution fonts load at when loadFont is given dpi 0; read afresh by each load.
    static void setGlobalDpi(int dpi);
    static int getGlobalDpi();
    static bool initLibraries();
    static void finishLibraries();

    // Builds the table, outlines and atlas and uploads the atlas (needs the GL context).
    // False, with an error line, when the font cannot be found or opened, or its glyphs need
    // more than one texture or more memory than there is; the font is then unloaded (a
    // previous load's atlas is released first in any case). A glyph that FreeType cannot
    // load or render is an empty glyph, with an error line.
    bool loadFont(std::string filename, int fontsize, bool antialiased = true,
                  bool fullCharacterSet = false, bool makeContours = false,
                  float simplifyAmt = 0.3f, int dpi = 0);
    // loadFont without the texture upload: the font measures strings, and the four-channel
    // atlas image comes back in `atlasPixels` (when given). For tools and tests that run
    // without an OpenGL context; without its texture the font is not loaded and does not draw.
    bool loadGlyphs(std::string filename, int fontsize, bool antialiased, bool fullCharacterSet,
                    bool makeContours, float simplifyAmt, int dpi, ofPixels* atlasPixels = nullptr);

    void drawString(std::string s, float x, float y);
    ofRectangle getStringBoundingBox(const std::string& s, float x, float y) const;

    // Opens a batch: records the blend state, sets source-alpha blending, binds the atlas.
    void bind();
    // Closes it: draws the collected quads once, unbinds, restores the blend state.
    void unbind();
    // Appends the quads of s laid out from (x, y); the flip says whether y grows downward
    // (screen space); the three-argument forms ask the renderer (ofIsVFlipped()).
    void createStringMesh(const std::string& s, float x, float y);
    void createStringMesh(const std::string& s, float x, float y, bool vFlipped);
    // Same, leaving out the lines whose glyphs all lie outside `view` (null: none is left out).
    // The lines kept are laid out exactly as without it.
    void createStringMesh(const std::string& s, float x, float y, bool vFlipped, const ofViewVolume* view);
    void drawChar(int c, float x, float y);
    void drawChar(int c, float x, float y, bool vFlipped);

    bool isLoaded() const { return bLoaded; }
    bool isAntiAliased() const { return bAntialiased; }
    bool hasFullCharacterSet() const { return bFullCharset; }
    int getNumCharacters() const { return numCharacters; }
    int getSize() const { return fontSize; }
    int getDpi() const { return dpi; }
    float getLineHeight() const { return lineHeight; }
    float getLetterSpacing() const { return letterSpacing; }
    float getSpaceFactor() const { return spaceFactor; }
    const std::string& getFontFilePath() const { return fontFilePath; }
    const std::vector<charProps>& getGlyphs() const { return glyphs; }
    const std::vector<ofPath>& getCharacterOutlines() const { return glyphOutlines; }
    const std::vector<ofPath>& getCharacterOutlinesMirrored() const { return glyphOutlinesMirrored; }
    const ofTexture& getFontTexture() const { return atlas; }
    const ofMesh& getStringMesh() const { return stringMesh; }

protected:
    bool bLoaded = false;          // a load completed; everything a load builds is valid
    bool bGlyphsBuilt = false;     // the table of the last load is complete (enough to measure)
    bool bAntialiased = true;      // 8-bit coverage (false: 1 bit per pixel)
    bool bFullCharset = true;      // codes 33..255 (223 records) instead of 33..127 (95)
    int numCharacters = 0;         // records in `glyphs` after a load
    std::vector<ofPath> glyphOutlines;          // per character, when outlines are asked for
    std::vector<ofPath> glyphOutlinesMirrored;  // the same, mirrored vertically
    float lineHeight = 0;          // pixels between successive baselines
    float letterSpacing = 1.0f;    // factor on every advance
    float spaceFactor = 1.0f;      // further factor on the width of a space
    std::vector<charProps> glyphs;
    int fontSize = 0;              // points
    bool bMakeOutlines = false;
    float simplifyAmount = 0.3f;   // outline simplification tolerance, pixels
    int dpi;                       // the global dpi at construction; the last load's afterwards
    int border = 3;                // transparent pixels around each glyph in the atlas
    std::string fontFilePath;      // the file the last load opened
    ofTexture atlas;
    bool bBound = false;           // a string batch is open
    ofMesh stringMesh;             // quads of the string being drawn (triangles)
    int savedBlendSrc;             // GL_SRC_ALPHA until bind() records the caller's
    int savedBlendDst;             // GL_ONE_MINUS_SRC_ALPHA until bind() records the caller's
    bool savedBlendEnabled = true;
};
