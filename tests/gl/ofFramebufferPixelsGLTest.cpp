// Reading a drawn frame back: every pixel as the window holds it, bottom row first, and a
// multisampled window's samples averaged as the window averages them to show the frame.
#include "GLContext.h"

#include "ofFramebufferPixels.h"
#include "ofGraphics.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

class FramebufferPixelsGLTest : public GLContextTest {
protected:
    // Red in the top-left corner, blue in the bottom-right one, a black triangle across the
    // middle whose long edge is a diagonal, on the grey background.
    void drawCornersAndTriangle() {
        ofSetColor(ofColor(255, 0, 0));
        ofRect(0, 0, 10, 5);
        ofSetColor(ofColor(0, 0, 255));
        ofRect(float(width() - 10), float(height() - 5), 10, 5);
        ofSetColor(ofColor(0, 0, 0));
        ofTriangle(100, 100, 600, 100, 100, 900);
    }
};

TEST_F(FramebufferPixelsGLTest, ReadsEveryPixelBottomRowFirstAsRGB) {
    beginFrame();
    drawCornersAndTriangle();
    glPixelStorei(GL_PACK_ALIGNMENT, 8);
    ofPixels pixels;
    ASSERT_TRUE(ofReadFramebufferPixels(width(), height(), pixels));
    EXPECT_EQ(pixels.getWidth(), width());
    EXPECT_EQ(pixels.getHeight(), height());
    EXPECT_EQ(pixels.getNumChannels(), 3);
    GLint alignment = 0;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 8) << "the caller's pack alignment is kept";

    // The same values as a plain RGBA read of the back buffer (top row first), alpha left out.
    const std::vector<unsigned char> rgba = readAll();
    std::vector<unsigned char> expected;
    for (int y = height() - 1; y >= 0; --y) {
        for (std::size_t i = std::size_t(y) * std::size_t(width()) * 4; i < std::size_t(y + 1) * std::size_t(width()) * 4; i += 4) {
            expected.insert(expected.end(), &rgba[i], &rgba[i + 3]);
        }
    }
    EXPECT_EQ(std::vector<unsigned char>(pixels.getPixels(), pixels.getPixels() + pixels.size()), expected);
    const std::size_t lastRow = std::size_t(height() - 1) * std::size_t(width()) * 3;
    EXPECT_EQ(pixels[lastRow], 255);  // top-left: red
    EXPECT_EQ(pixels[std::size_t(width()) * 3 - 1], 255);  // bottom-right: blue

    endFrame();

    EXPECT_FALSE(ofReadFramebufferPixels(0, height(), pixels));
}

class MultisampledFramebufferPixelsGLTest : public FramebufferPixelsGLTest {
protected:
    MultisampledFramebufferPixelsGLTest() { samples = 4; }
};

TEST_F(MultisampledFramebufferPixelsGLTest, AveragesTheSamplesAlongEdgesAndKeepsTheBindings) {
    GLint sampleCount = 0;
    glGetIntegerv(GL_SAMPLES, &sampleCount);
    ASSERT_GT(sampleCount, 1) << "the driver gave no multisampled window";

    beginFrame();
    drawCornersAndTriangle();
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);  // would clip a blit to one pixel
    ofPixels pixels;
    ASSERT_TRUE(ofReadFramebufferPixels(width(), height(), pixels));
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    glDisable(GL_SCISSOR_TEST);
    GLint readBinding = -1, drawBinding = -1;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBinding);
    EXPECT_EQ(readBinding, 0);
    EXPECT_EQ(drawBinding, 0);
    endFrame();

    // (x, y) from the top left; the rows come bottom first.
    const auto at = [&](int x, int y) {
        return &pixels[(std::size_t(height() - 1 - y) * std::size_t(width()) + std::size_t(x)) * 3];
    };
    EXPECT_EQ(at(0, 0)[0], 255);
    EXPECT_EQ(at(width() - 1, height() - 1)[2], 255);
    EXPECT_EQ(at(200, 300)[0], 0);      // inside the triangle
    EXPECT_EQ(at(700, 300)[0], 200);    // the background
    // Along the diagonal edge (from (600, 100) to (100, 900)) pixels the edge cuts in part are
    // blends of black and grey.
    int blended = 0;
    for (int y = 150; y < 850; ++y) {
        const int edgeX = 600 - (y - 100) * 500 / 800;
        for (int x = edgeX - 2; x <= edgeX + 2; ++x) blended += at(x, y)[0] > 0 && at(x, y)[0] < 200;
    }
    EXPECT_GT(blended, 300);
}

}  // namespace
