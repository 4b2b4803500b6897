/*
 * Wraps OpenGL textures so that several C++ objects can share one texture name, with a
 * process-wide count deciding when the name is deleted. The allocate() overloads funnel into one
 * that checks the size, creates the name and reserves storage; loadData() then fills it,
 * allocating first if the pixels don't fit. draw() builds a four-corner mesh from the anchor and
 * texture-coordinate limits and renders it between bind() and unbind(), which must be paired
 * because bind() may push a texture matrix that unbind() pops. Names marked bExternalID stay
 * outside the counting.
 */
#include "ofTexture.h"

#include <GL/glew.h>

#include "ofGLProgrammableRenderer.h"
#include "ofGraphics.h"
#include "ofLog.h"

#include <map>

namespace {

// Read at bind() time, so a change applies to rectangle textures from their next bind, including
// ones allocated earlier.
bool bUsingNormalizedTexCoords = false;

// Texture name -> number of ofTexture objects holding it. Created on first use (the
// function-local static makes that safe) and never destroyed: global textures, such as the
// program's fonts' atlases, are constructed before this map and so are destroyed after it
// at exit, and they still release their names then.
std::map<unsigned int, int>& getTexturesIndex() {
    static auto* index = new std::map<unsigned int, int>;
    return *index;
}

// Name 0 means "no texture" in OpenGL, so it gets no entry; empty textures can be copied and
// destroyed without touching the map.
void retain(unsigned int id) {
    if (id == 0) return;
    ++getTexturesIndex()[id];  // a new entry starts at 0
}

void release(unsigned int id) {
    if (id == 0) return;
    auto& index = getTexturesIndex();
    auto found = index.find(id);
    // Only retain() adds entries, so a name written straight into the texture data without
    // bExternalID ends up here. It is logged and still deleted.
    if (found == index.end()) {
        ofLogError("ofTexture") << "release(): something's wrong here, releasing unknown texture id " << id;
        glDeleteTextures(1, &id);
        return;
    }
    // For example, allocate() sets the count to 1 and a copy makes it 2; the first object to go
    // brings it to 1 and the second to 0, which deletes the texture. The entry goes too, because
    // OpenGL may hand the same name out again.
    if (--found->second == 0) {
        glDeleteTextures(1, &id);
        index.erase(found);
    }
}

// With no programmable renderer the switch is skipped, and the callers' own OpenGL calls still
// run.
void enableTextureTarget(int target) {
    if (auto renderer = ofGetGLProgrammableRenderer()) renderer->enableTextureTarget(target);
}

void disableTextureTarget(int target) {
    if (auto renderer = ofGetGLProgrammableRenderer()) renderer->disableTextureTarget(target);
}

// Must stay in step with internalFormatForChannels(): this gives the layout of the pixels handed
// over, the other the layout stored. One channel lands in red, so shaders sample it as (r, 0, 0,
// 1). Counts outside 1 to 3 are treated as four channels.
int formatForChannels(int channels) {
    switch (channels) {
    case 1: return GL_RED;
    case 2: return GL_RG;
    case 3: return GL_RGB;
    default: return GL_RGBA;
    }
}

int internalFormatForChannels(int channels) {
    switch (channels) {
    case 1: return GL_R8;
    case 2: return GL_RG8;
    case 3: return GL_RGB8;
    default: return GL_RGBA8;
    }
}

}  // namespace

void ofEnableNormalizedTexCoords() { bUsingNormalizedTexCoords = true; }
void ofDisableNormalizedTexCoords() { bUsingNormalizedTexCoords = false; }
bool ofGetUsingNormalizedTexCoords() { return bUsingNormalizedTexCoords; }

int ofGetGlInternalFormat(const ofPixels& pix) {
    return internalFormatForChannels(pix.getNumChannels());
}

int ofGetGlFormat(const ofPixels& pix) {
    return formatForChannels(pix.getNumChannels());
}

int ofTexture::getRetainCount(unsigned int textureID) {
    auto& index = getTexturesIndex();
    // find() rather than operator[], so that asking about an unknown name doesn't add an entry for
    // it.
    auto found = index.find(textureID);
    return found == index.end() ? 0 : found->second;
}

// The copy keeps bExternalID, so a copy of an external texture doesn't count either. The drawing
// mesh and pushedTextureMatrix start fresh: a copy made while the source is bound owes no matrix
// pop.
ofTexture::ofTexture(const ofTexture& other)
    : texData(other.texData), anchor(other.anchor), bAnchorIsPct(other.bAnchorIsPct) {
    if (!texData.bExternalID) retain(texData.textureID);
}

ofTexture& ofTexture::operator=(const ofTexture& other) {
    if (this != &other) {
        // If two objects already share a name with count 2, assigning one to the other goes 2, 3,
        // 2, and the name never nears deletion.
        if (!other.texData.bExternalID) retain(other.texData.textureID);  // before: may be ours
        clear();
        texData = other.texData;
        anchor = other.anchor;
        bAnchorIsPct = other.bAnchorIsPct;
    }
    return *this;
}

ofTexture::~ofTexture() {
    if (!texData.bExternalID) release(texData.textureID);
}

// Size, target and formats survive, so a later loadData() allocates again on the same target.
// Zeroing the name makes a second clear() or the destructor a no-op.
void ofTexture::clear() {
    if (!texData.bExternalID) release(texData.textureID);
    texData.textureID = 0;
    texData.bExternalID = false;
    texData.bAllocated = false;
}

void ofTexture::allocate(const ofTextureData& textureData) {
    allocate(textureData, GL_RGBA, GL_UNSIGNED_BYTE);
}

void ofTexture::allocate(const ofTextureData& textureData, int glFormat, int pixelType) {
    // Only size, internal format and target are taken from the description. They are passed by
    // value, so a texture may be given its own texture data even though the final overload
    // overwrites those fields.
    allocate(int(textureData.width), int(textureData.height), textureData.internalFormat,
             textureData.textureTarget == GL_TEXTURE_RECTANGLE, glFormat, pixelType);
}

void ofTexture::allocate(int w, int h, int glInternalFormat) {
    allocate(w, h, glInternalFormat, false);
}

void ofTexture::allocate(int w, int h, int glInternalFormat, int glFormat, int pixelType) {
    allocate(w, h, glInternalFormat, false, glFormat, pixelType);
}

void ofTexture::allocate(int w, int h, int glInternalFormat, bool bUseARBExtension) {
    allocate(w, h, glInternalFormat, bUseARBExtension, GL_RGBA, GL_UNSIGNED_BYTE);
}

void ofTexture::allocate(const ofPixels& pix) {
    allocate(pix, false);
}

void ofTexture::allocate(const ofPixels& pix, bool bUseARBExtension) {
    allocate(pix.getWidth(), pix.getHeight(), ofGetGlInternalFormat(pix), bUseARBExtension,
             ofGetGlFormat(pix), GL_UNSIGNED_BYTE);
}

// The other overloads end here, directly or through one another, so a subclass overriding this one
// sees their calls as well.
void ofTexture::allocate(int w, int h, int glInternalFormat, bool bUseARBExtension, int glFormat,
                         int pixelType) {
    texData.width = float(w);
    texData.height = float(h);
    texData.internalFormat = glInternalFormat;
    texData.bFlipped = false;
    texData.textureTarget = bUseARBExtension ? GL_TEXTURE_RECTANGLE : GL_TEXTURE_2D;
    if (!(texData.width > 0) || !(texData.height > 0)) {
        ofLogError("ofTexture") << "allocate(): ofTextureData has 0 width and/or height: "
                                << texData.width << "x" << texData.height;
        return;
    }
    // Past the driver's limit glTexImage2D fails and leaves no storage: the texture must not
    // count as allocated.
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (w > largest || h > largest) {
        ofLogError("ofTexture") << "allocate(): " << w << "x" << h
                                << " is larger than the largest texture of the driver, " << largest;
        return;
    }

    // Any size is used as it is: no rounding up to a power of two.
    texData.allocatedWidth = texData.width;
    texData.allocatedHeight = texData.height;
    updateTexCoordLimits();

    // Comes after the size checks and before the new name is generated. Copies that shared the old
    // name keep it; this object alone moves to new storage. It also resets bExternalID, so the
    // name generated next is owned and counted.
    clear();
    glGenTextures(1, &texData.textureID);
    retain(texData.textureID);

    enableTextureTarget(texData.textureTarget);
    glBindTexture(texData.textureTarget, texData.textureID);
    // The null pointer reserves storage with undefined contents; the texels are meaningless until
    // loadData() writes them.
    glTexImage2D(texData.textureTarget, 0, texData.internalFormat, GLsizei(texData.allocatedWidth),
                 GLsizei(texData.allocatedHeight), 0, glFormat, pixelType, nullptr);
    // Only level 0 exists, and OpenGL's default minifying filter for 2D textures expects mipmaps,
    // which would leave the texture incomplete. Rectangle textures also accept neither mipmap
    // filters nor repeat wrapping.
    glTexParameterf(texData.textureTarget, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameterf(texData.textureTarget, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameterf(texData.textureTarget, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameterf(texData.textureTarget, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    disableTextureTarget(texData.textureTarget);
    texData.bAllocated = true;
}

void ofTexture::updateTexCoordLimits() {
    // With 64x32 content in a 128x128 texture, a 2D target gets maxU 0.5 and maxV 0.25, while a
    // rectangle gets 64 and 32. The division relies on allocate() having set non-zero allocated
    // sizes.
    if (texData.textureTarget == GL_TEXTURE_2D) {
        texData.maxU = texData.width / texData.allocatedWidth;
        texData.maxV = texData.height / texData.allocatedHeight;
    } else {
        texData.maxU = texData.width;
        texData.maxV = texData.height;
    }
}

void ofTexture::loadData(const ofPixels& pix) {
    loadData(pix.getPixels(), pix.getWidth(), pix.getHeight(), ofGetGlFormat(pix));
}

void ofTexture::loadData(const unsigned char* data, int w, int h, int glFormat) {
    int channels = glFormat == GL_RED ? 1 : glFormat == GL_RG ? 2 : glFormat == GL_RGB ? 3 : 4;
    // The largest alignment the row length in bytes is a multiple of.
    int rowBytes = w * channels;
    // OpenGL assumes each row starts at a multiple of this value, 4 by default. Five RGB pixels
    // make 15 bytes, so the alignment must be 1 or later rows would be read from shifted
    // positions; six make 18 bytes and give 2, four make 12 and give 4.
    int alignment = rowBytes % 8 == 0 ? 8 : rowBytes % 4 == 0 ? 4 : rowBytes % 2 == 0 ? 2 : 1;
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);

    if (!texData.bAllocated || w > texData.allocatedWidth || h > texData.allocatedHeight) {
        // Keeps the current target. A default-constructed texture therefore becomes a rectangle
        // here, whereas allocate(pix) makes it 2D.
        allocate(w, h, internalFormatForChannels(channels), texData.textureTarget == GL_TEXTURE_RECTANGLE,
                 glFormat, GL_UNSIGNED_BYTE);
        if (!texData.bAllocated) return;
    }
    // Smaller content reuses the larger storage: only the content size and coordinate limits
    // shrink, so draw() shows just the part uploaded below.
    texData.width = float(w);
    texData.height = float(h);
    updateTexCoordLimits();

    enableTextureTarget(texData.textureTarget);
    glBindTexture(texData.textureTarget, texData.textureID);
    glTexSubImage2D(texData.textureTarget, 0, 0, 0, w, h, glFormat, GL_UNSIGNED_BYTE, data);
    disableTextureTarget(texData.textureTarget);
}

// Filters belong to the OpenGL texture, so the change shows in every copy sharing the name. A new
// allocate() goes back to linear filtering.
void ofTexture::setTextureMinMagFilter(int minFilter, int magFilter) {
    bind();
    glTexParameteri(texData.textureTarget, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(texData.textureTarget, GL_TEXTURE_MIN_FILTER, minFilter);
    unbind();
}

void ofTexture::bind() {
    enableTextureTarget(texData.textureTarget);
    glBindTexture(texData.textureTarget, texData.textureID);
    // Neither branch is taken by this program: both switches stay off.
    if (bUsingNormalizedTexCoords && texData.textureTarget == GL_TEXTURE_RECTANGLE) {
        ofSetMatrixMode(OF_MATRIX_TEXTURE);
        ofPushMatrix();
        ofScale(texData.width, texData.height, 1);
        ofSetMatrixMode(OF_MATRIX_MODELVIEW);
        pushedTextureMatrix = true;
    }
    if (texData.bUseTextureMatrix) {
        ofSetMatrixMode(OF_MATRIX_TEXTURE);
        // With both switches on, the matrix is pushed once and both transforms go onto it,
        // matching the single pop in unbind().
        if (!pushedTextureMatrix) ofPushMatrix();
        ofMultMatrix(texData.textureMatrix);
        ofSetMatrixMode(OF_MATRIX_MODELVIEW);
        pushedTextureMatrix = true;
    }
}

void ofTexture::unbind() {
    glBindTexture(texData.textureTarget, 0);
    disableTextureTarget(texData.textureTarget);
    // Tests what bind() actually pushed rather than the switches, so changing a switch while bound
    // can't unbalance the matrix stack.
    if (pushedTextureMatrix) {
        ofSetMatrixMode(OF_MATRIX_TEXTURE);
        ofPopMatrix();
        ofSetMatrixMode(OF_MATRIX_MODELVIEW);
        pushedTextureMatrix = false;
    }
}

// These are fractions of the drawn size, not of 100: 0.5, 0.5 anchors at the centre whatever size
// draw() is given.
void ofTexture::setAnchorPercent(float xPct, float yPct) {
    anchor = ofVec3f(xPct, yPct, 0);
    bAnchorIsPct = true;
}

void ofTexture::setAnchorPoint(float x, float y) {
    anchor = ofVec3f(x, y, 0);
    bAnchorIsPct = false;
}

void ofTexture::resetAnchor() {
    anchor = ofVec3f();
    bAnchorIsPct = false;
}

void ofTexture::draw(float x, float y) {
    draw(x, y, texData.width, texData.height);
}

void ofTexture::draw(float x, float y, float w, float h) {
    if (!texData.bAllocated) return;
    // Drawing at x = 100 with w = 40 and a fractional anchor of 0.5 gives ax = 20, so the quad
    // spans 80 to 120. A pixel anchor is subtracted as it is and doesn't scale with w.
    float ax = bAnchorIsPct ? anchor.x * w : anchor.x;
    float ay = bAnchorIsPct ? anchor.y * h : anchor.y;
    float left = x - ax, top = y - ay, right = left + w, bottom = top + h;
    // Texture coordinates in the units of the target: 0..1 for 2D, pixels for rectangles.
    float u = texData.maxU, v = texData.maxV;
    // The mesh is a member reused by each draw, so the previous corners must go first.
    quad.clear();
    quad.setMode(OF_PRIMITIVE_TRIANGLE_FAN);
    quad.addVertex(ofVec3f(left, top, 0));
    quad.addVertex(ofVec3f(right, top, 0));
    quad.addVertex(ofVec3f(right, bottom, 0));
    quad.addVertex(ofVec3f(left, bottom, 0));
    // Texture coordinates match vertices by position, so both lists run top left, top right,
    // bottom right, bottom left. The fan splits that into triangles 0-1-2 and 0-2-3.
    quad.addTexCoord(ofVec2f(0, 0));
    quad.addTexCoord(ofVec2f(u, 0));
    quad.addTexCoord(ofVec2f(u, v));
    quad.addTexCoord(ofVec2f(0, v));
    bind();
    quad.drawFaces();
    unbind();
}
