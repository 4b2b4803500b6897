// Drawing off screen: at the window's size an ofFbo holds the window's picture to the byte, at
// another size the whole framebuffer is the surface, and afterwards the window is drawn to again.
#include "GLContext.h"

#include "ofCamera.h"
#include "ofFbo.h"
#include "ofFramebufferPixels.h"
#include "ofGraphics.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class FboGLTest : public GLContextTest {
protected:
    FboGLTest() { samples = 4; }

    // Edges of every slope in screen space and through a perspective camera, where the samples
    // of a pixel fall on both sides of an edge; red and blue marks in two corners.
    void drawTestScene(int surfaceWidth, int surfaceHeight) {
        ofClear(255, 255, 250, 255);
        ofSetColor(ofColor(255, 0, 0));
        ofRect(0, 0, 10, 5);
        ofSetColor(ofColor(0, 0, 255));
        ofRect(float(surfaceWidth - 10), float(surfaceHeight - 5), 10, 5);
        ofSetColor(ofColor(0, 0, 0));
        ofTriangle(100, 100, 600, 137, 103, 900);
        ofCamera camera;
        camera.setPosition(13.7f, -21.3f, 700);
        camera.begin(ofRectangle(0, 0, float(surfaceWidth), float(surfaceHeight)));
        ofSetColor(ofColor(100, 100, 100));
        for (int k = 0; k < 60; ++k) {
            const float a = float(k) * 0.1047f;
            ofLine(0, 0, 0, 300 * std::cos(a), 300 * std::sin(a), -200.0f + float(k) * 7);
        }
        camera.end();
    }

    // Rows top first.
    static std::vector<unsigned char> upsideDown(const ofPixels& pixels) {
        std::vector<unsigned char> rows;
        const std::size_t row = std::size_t(pixels.getWidth()) * 3;
        for (int y = pixels.getHeight() - 1; y >= 0; --y)
            rows.insert(rows.end(), pixels.getPixels() + std::size_t(y) * row, pixels.getPixels() + std::size_t(y + 1) * row);
        return rows;
    }
    static std::vector<unsigned char> bytes(const ofPixels& pixels) {
        return std::vector<unsigned char>(pixels.getPixels(), pixels.getPixels() + pixels.size());
    }
};

TEST_F(FboGLTest, AtTheWindowsSizeItHoldsTheWindowsPictureToTheByte) {
    beginFrame();
    drawTestScene(width(), height());
    ofPixels window;
    ASSERT_TRUE(ofReadFramebufferPixels(width(), height(), window));

    ofFbo fbo;
    ASSERT_TRUE(fbo.allocate(width(), height(), ofFbo::currentSamples()));
    fbo.begin();
    drawTestScene(width(), height());
    ofPixels offScreen;
    ASSERT_TRUE(fbo.readToPixels(offScreen));
    fbo.end();
    endFrame();

    const std::vector<unsigned char> windowRows = upsideDown(window), offScreenRows = bytes(offScreen);
    ASSERT_EQ(offScreenRows.size(), windowRows.size());
    long differing = 0;
    for (std::size_t i = 0; i < windowRows.size(); i += 3)
        differing += !std::equal(&windowRows[i], &windowRows[i] + 3, &offScreenRows[i]);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(offScreen[0], 255) << "top row first: red in the top-left corner";
}

TEST_F(FboGLTest, AtAnotherSizeTheWholeFramebufferIsTheSurfaceAndTheWindowComesBack) {
    const int w = 300, h = 2000;  // taller than the window
    ofFbo fbo;
    ASSERT_TRUE(fbo.allocate(w, h, 4));
    beginFrame();
    fbo.begin();
    EXPECT_EQ(ofGetCurrentViewport(), ofRectangle(0, 0, float(w), float(h)));
    drawTestScene(w, h);
    ofPixels pixels;
    ASSERT_TRUE(fbo.readToPixels(pixels));
    fbo.end();
    EXPECT_EQ(pixels.getWidth(), w);
    EXPECT_EQ(pixels.getHeight(), h);
    const auto at = [&](int x, int y) { return &pixels[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3]; };
    EXPECT_EQ(at(0, 0)[0], 255);
    EXPECT_EQ(at(w - 1, h - 1)[2], 255) << "the blue mark in the framebuffer's own bottom-right corner";

    // The window again: its viewport and bindings, and a draw that lands in it.
    EXPECT_EQ(ofGetCurrentViewport(), ofRectangle(0, 0, float(width()), float(height())));
    GLint drawBinding = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBinding);
    EXPECT_EQ(drawBinding, 0);
    ofSetColor(ofColor(0, 0, 255));
    ofRect(float(width() - 10), float(height() - 5), 10, 5);
    EXPECT_EQ(pixel(width() - 3, height() - 2), ofColor(0, 0, 255));
    endFrame();
}

TEST_F(FboGLTest, SizesOpenGLCannotHaveAreRefusedAndNothingIsAllocated) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    ofFbo fbo;
    EXPECT_FALSE(fbo.allocate(0, 10, 4));
    EXPECT_FALSE(fbo.allocate(10, largest + 1, 4));
    EXPECT_FALSE(fbo.isAllocated());
    ofPixels pixels;
    EXPECT_FALSE(fbo.readToPixels(pixels));
}

// What the program says of lines at a larger scale is what the driver does: in this 3.2
// forward-compatible core context no line is wider than a pixel, and asking for one is an error.
TEST_F(FboGLTest, TheWidestLineIsWhatTheContextAllows) {
    while (glGetError() != GL_NO_ERROR) {
    }
    const float widest = ofGLProgrammableRenderer::getWidestLine();
    glLineWidth(2);
    const GLenum error = glGetError();
    EXPECT_EQ(widest == 1, error == GL_INVALID_VALUE) << "widest " << widest << ", error 0x" << std::hex << error;
    renderer->setLineWidth(3);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "the renderer keeps within what the context allows";
    renderer->setLineWidth(1);
}

}  // namespace
