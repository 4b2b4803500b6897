// A real OpenGL 3.2 core context for GL tests (run under Xvfb; Mesa llvmpipe): a visible GLFW
// window, 770 by 1085 by default, with GLEW loaded, a programmable renderer made current and set
// up with the program's defaults, and helpers to start a frame and read pixels back.
//
//     TEST_F(GLTest, Something) {      // class GLTest : public GLContextTest {};
//         beginFrame();                 // viewport, clear to grey 200, screen projection
//         ofCircle(100, 200, 5);
//         EXPECT_EQ(pixel(100, 200), ofColor(255, 255, 255));
//     }
#pragma once

#include "ofAppBaseWindow.h"
#include "ofColor.h"
#include "ofGLProgrammableRenderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

struct GLFWwindow;

// The test window as the toolkit sees it: its framebuffer size.
class GLTestWindow : public ofAppBaseWindow {
public:
    explicit GLTestWindow(GLFWwindow* window) : window(window) {}
    void setupOpenGL(int, int, int) override {}
    void runAppViaInfiniteLoop(ofBaseApp*) override {}
    ofVec3f getWindowSize() override;
    int getWidth() override;
    int getHeight() override;
    GLFWwindow* window;
};

class GLContextTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // What the frame loop does before the application draws: start the frame, viewport over the
    // whole framebuffer, clear to the background, default screen projection.
    void beginFrame();
    void endFrame();

    // Colour of the framebuffer pixel (x, y) counted from the top-left, read from the back buffer.
    ofColor pixel(int x, int y);
    // The whole framebuffer, top row first, RGBA.
    std::vector<unsigned char> readAll();
    int width() const { return fbWidth; }
    int height() const { return fbHeight; }

    int requestedWidth = 770;
    int requestedHeight = 1085;
    int samples = 0;  // crisp edges for pixel checks
    GLFWwindow* window = nullptr;
    std::unique_ptr<GLTestWindow> testWindow;
    std::shared_ptr<ofGLProgrammableRenderer> renderer;

private:
    std::shared_ptr<ofBaseRenderer> previousRenderer;
    int fbWidth = 0, fbHeight = 0;
};
