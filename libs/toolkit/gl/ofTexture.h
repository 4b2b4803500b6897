// ofTexture: one OpenGL texture and its description. Texture names are reference-counted
// process-wide, so copies of a texture share its name and the last one to let go deletes it.
// Binding goes through the programmable renderer's texture-target switch, which picks the
// textured shader program. Every operation needs the OpenGL context current, except
// construction and clear()/destruction of a texture that was never allocated.
//
// GL enum values are spelled as numbers here so that this header does not pull in GL headers.
#pragma once

#include "ofBaseDraws.h"
#include "ofMatrix4x4.h"
#include "ofMesh.h"
#include "ofPixels.h"

struct ofTextureData {
    unsigned int textureID = 0;        // OpenGL texture name; 0 = none
    int textureTarget = 0x84F5;        // GL_TEXTURE_RECTANGLE_ARB
    int internalFormat = 0x8051;       // GL_RGB8: storage format of the texels
    float maxU = 0, maxV = 0;          // largest texture coordinate still on the content
    float allocatedWidth = 0, allocatedHeight = 0;  // size of the OpenGL texture, pixels
    float width = 0, height = 0;       // size of the content, pixels
    bool bFlipped = false;             // vertical flip for the texture's own drawing
    int compression = 0;               // 0: plain upload (mipmapped modes are not built)
    bool bAllocated = false;           // the OpenGL texture exists
    bool bExternalID = false;          // the name belongs to someone else: never released here
    ofMatrix4x4 textureMatrix;         // identity: extra texture-coordinate transform
    bool bUseTextureMatrix = false;    // apply textureMatrix while bound
};

class ofTexture : public ofBaseDraws {
public:
    ofTexture() = default;
    // Copies share the OpenGL texture (its name is retained once more).
    ofTexture(const ofTexture& other);
    ofTexture& operator=(const ofTexture& other);
    ~ofTexture() override;

    void draw(float x, float y) override;
    void draw(float x, float y, float w, float h) override;
    using ofBaseDraws::draw;
    float getHeight() override { return texData.height; }
    float getWidth() override { return texData.width; }
    void setAnchorPercent(float xPct, float yPct) override;
    void setAnchorPoint(float x, float y) override;
    void resetAnchor() override;

    virtual void allocate(const ofTextureData& textureData);
    virtual void allocate(const ofTextureData& textureData, int glFormat, int pixelType);
    virtual void allocate(int w, int h, int glInternalFormat);
    virtual void allocate(int w, int h, int glInternalFormat, int glFormat, int pixelType);
    virtual void allocate(int w, int h, int glInternalFormat, bool bUseARBExtension);
    virtual void allocate(int w, int h, int glInternalFormat, bool bUseARBExtension, int glFormat,
                          int pixelType);
    virtual void allocate(const ofPixels& pix);
    virtual void allocate(const ofPixels& pix, bool bUseARBExtension);

    // Uploads the pixels into the texture's first rows (allocating again when they do not fit).
    void loadData(const ofPixels& pix);
    void loadData(const unsigned char* data, int w, int h, int glFormat);

    void setTextureMinMagFilter(int minFilter, int magFilter);
    void bind();
    void unbind();
    // Lets go of the OpenGL texture; harmless on a texture that was never allocated.
    void clear();

    bool isAllocated() const { return texData.bAllocated; }
    ofTextureData& getTextureData() { return texData; }
    const ofTextureData& getTextureData() const { return texData; }

    // The process-wide reference count of a texture name (0 when it has none).
    static int getRetainCount(unsigned int textureID);

protected:
    ofTextureData texData;
    ofVec3f anchor;
    bool bAnchorIsPct = false;
    ofMesh quad;  // four vertices for the texture's own drawing

private:
    // maxU/maxV from the content and allocated sizes: fractions for 2D textures, pixels for rectangles.
    void updateTexCoordLimits();

    bool pushedTextureMatrix = false;
};

// While on, textures are addressed 0..1 instead of in pixels. Off; nothing here turns it on.
void ofEnableNormalizedTexCoords();
void ofDisableNormalizedTexCoords();
bool ofGetUsingNormalizedTexCoords();

// The GL internal format, upload format and element type for a channel count.
int ofGetGlInternalFormat(const ofPixels& pix);
int ofGetGlFormat(const ofPixels& pix);
