/*
 * Checks ofTexture against a live OpenGL context by comparing the object's own record with what
 * the driver reports. Each test builds its textures from generated pixels or bare sizes, then
 * queries parameters, texel contents or the life of the texture name. The name is shared between
 * copies through a count per id, so several tests follow one id through copying, clearing and
 * destruction. Tests of refused or odd requests capture stderr around a single call and compare
 * the whole log text.
 */
#include "TextGLContext.h"

#include "ofTexture.h"

namespace {
ofPixels rgba(int w, int h) {
    ofPixels p;
    p.allocate(w, h, 4);
    // The product wraps to a byte: index 36 gives 255 and index 37 gives 262, stored as 6. Since 7
    // is odd, 256 successive bytes are all different.
    for (int i = 0; i < int(p.size()); ++i) p[i] = static_cast<unsigned char>(i * 7 + 3);
    return p;
}
}  // namespace

using ofTextureGL = TextGLContext;

TEST_F(ofTextureGL, AllocateFromPixelsMakesAClamped2DTextureThenFiltersCanChange) {
    ofTexture tex;
    ofPixels pixels = rgba(512, 512);
    tex.allocate(pixels, false);
    const ofTextureData& d = tex.getTextureData();
    ASSERT_TRUE(tex.isAllocated());
    EXPECT_EQ(GL_TEXTURE_2D, d.textureTarget);
    EXPECT_EQ(GL_RGBA8, d.internalFormat);
    // A maximum coordinate of 1 on both axes means the image fills the texture, with no padding at
    // the right or bottom.
    EXPECT_EQ(1.f, d.maxU);
    EXPECT_EQ(1.f, d.maxV);
    EXPECT_EQ(GL_CLAMP_TO_EDGE, texParameter(d.textureID, GL_TEXTURE_WRAP_S));
    EXPECT_EQ(GL_CLAMP_TO_EDGE, texParameter(d.textureID, GL_TEXTURE_WRAP_T));
    EXPECT_EQ(GL_LINEAR, texParameter(d.textureID, GL_TEXTURE_MIN_FILTER));
    GLint width = 0, format = 0;
    // The level queries read whatever is bound to the target, so the texture has to be bound
    // first.
    glBindTexture(GL_TEXTURE_2D, d.textureID);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(512, width);
    EXPECT_EQ(GL_RGBA8, format);

    tex.setTextureMinMagFilter(GL_NEAREST, GL_NEAREST);
    EXPECT_EQ(GL_NEAREST, texParameter(d.textureID, GL_TEXTURE_MIN_FILTER));
    EXPECT_EQ(GL_NEAREST, texParameter(d.textureID, GL_TEXTURE_MAG_FILTER));
    // The renderer reports -1 when it has no texture target bound, so the filter change must undo
    // its own bind.
    EXPECT_EQ(-1, ofGetGLProgrammableRenderer()->getCurrentTextureTarget()) << "unbound again";
    // GL keeps an error until it is read, so this one check at the end covers the calls above.
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(ofTextureGL, UploadUsesTheLargestAlignmentOfTheRowLength) {
    // The expected value is the largest of 1, 2, 4 and 8 that divides the row length in bytes. For
    // example 2048 x 4 is 8192 bytes and gives 8, 3 x 4 is 12 and gives 4, 5 x 3 is 15 and gives
    // 1, 6 x 3 is 18 and gives 2.
    struct Row { int w, channels, alignment; } rows[] = {
        {2048, 4, 8}, {3, 4, 4}, {3, 2, 2}, {3, 1, 1}, {5, 3, 1}, {6, 3, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.w << "x" << row.channels);
        ofPixels p;
        p.allocate(row.w, 2, row.channels);
        for (int i = 0; i < int(p.size()); ++i) p[i] = static_cast<unsigned char>(i);
        ofTexture tex;
        tex.allocate(p, false);
        tex.loadData(p);
        GLint alignment = 0;
        // The unpack alignment is context state that outlives the upload, so it still shows what
        // loadData chose. It must be read before another upload changes it.
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(row.alignment, alignment);
        // The rows arrive intact whatever the alignment.
        std::vector<unsigned char> back(size_t(p.size()));
        glBindTexture(GL_TEXTURE_2D, tex.getTextureData().textureID);
        // With the default pack alignment of 4, a 3-byte row would be padded and the second row
        // would run past the 6 bytes of the buffer.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        GLenum format = row.channels == 1 ? GL_RED : row.channels == 2 ? GL_RG : row.channels == 3 ? GL_RGB : GL_RGBA;
        glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, back.data());
        EXPECT_TRUE(std::equal(back.begin(), back.end(), p.getPixels()));
    }
}

TEST_F(ofTextureGL, NamesAreReferenceCountedAcrossCopies) {
    ofTexture first;
    first.allocate(rgba(4, 4), false);
    unsigned int id = first.getTextureData().textureID;
    ASSERT_NE(0u, id);
    EXPECT_EQ(1, ofTexture::getRetainCount(id));
    {
        // Copy construction and copy assignment must each add a holder: first, second and third
        // make 3.
        ofTexture second = first;
        ofTexture third;
        third = second;
        EXPECT_EQ(3, ofTexture::getRetainCount(id));
        // Clearing one holder takes the count from 3 to 2, so the name must survive. The end of
        // the block destroys the other two and brings it to 0.
        first.clear();
        EXPECT_EQ(0u, first.getTextureData().textureID);
        EXPECT_FALSE(first.isAllocated());
        EXPECT_TRUE(glIsTexture(id));
    }
    EXPECT_EQ(0, ofTexture::getRetainCount(id));
    EXPECT_FALSE(glIsTexture(id)) << "the last holder deletes the name";

    ofTexture never;
    never.clear();  // name 0: nothing to release, nothing logged
    EXPECT_EQ(0u, never.getTextureData().textureID);
}

TEST_F(ofTextureGL, ReleasingAnUnknownNameLogsAndStillDeletesIt) {
    GLuint stray = 0;
    glGenTextures(1, &stray);
    // A generated name becomes a texture only when first bound. Without this bind glIsTexture
    // would be false from the start and the last check would prove nothing.
    glBindTexture(GL_TEXTURE_2D, stray);
    glBindTexture(GL_TEXTURE_2D, 0);
    ofTexture tex;
    // Writing the id straight into the texture data bypasses the count, which makes the name
    // unknown to it.
    tex.getTextureData().textureID = stray;
    testing::internal::CaptureStderr();
    tex.clear();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ("[ error ] ofTexture: release(): something's wrong here, releasing unknown texture id " +
                  std::to_string(stray) + "\n", err);
    EXPECT_FALSE(glIsTexture(stray));
}

TEST_F(ofTextureGL, ZeroSizeKeepsThePreviousTexture) {
    ofTexture tex;
    tex.allocate(rgba(8, 8), false);
    unsigned int id = tex.getTextureData().textureID;
    testing::internal::CaptureStderr();
    // One zero side is enough for refusal, and the refusal must come before the old texture is
    // released.
    tex.allocate(0, 5, GL_RGBA8);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ("[ error ] ofTexture: allocate(): ofTextureData has 0 width and/or height: 0x5\n", err);
    EXPECT_EQ(id, tex.getTextureData().textureID);
    EXPECT_TRUE(glIsTexture(id));
    EXPECT_TRUE(tex.isAllocated());
}

// Past the driver's largest side glTexImage2D makes no storage; such a texture is not allocated
// and says why, so that a font whose atlas is too large is not taken for a loaded one.
TEST_F(ofTextureGL, TextureBeyondTheDriversLargestSideIsNotAllocated) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    ASSERT_GT(largest, 0);
    ofTexture tex;
    testing::internal::CaptureStderr();
    // Only the width exceeds the limit, by one: a limit of 16384 would give 16385x4.
    tex.allocate(largest + 1, 4, GL_RGBA8);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(tex.isAllocated());
    EXPECT_EQ("[ error ] ofTexture: allocate(): " + std::to_string(largest + 1) +
                  "x4 is larger than the largest texture of the driver, " + std::to_string(largest) + "\n",
              err);
    // glTexImage2D raises GL_INVALID_VALUE for a side above the limit, and no such error may be
    // left pending.
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}
