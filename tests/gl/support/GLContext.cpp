/*
 * Gives each GL test its own window, OpenGL 3.2 core context and programmable renderer, and reads
 * back what was drawn. SetUp builds them in dependency order and TearDown undoes them in reverse.
 * Between the two, a test brackets its drawing with beginFrame and endFrame. The readers flip
 * OpenGL's rows so that y counts from the top.
 */
#include "GLContext.h"

#include "ofGraphics.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

ofVec3f GLTestWindow::getWindowSize() {
    int w = 0, h = 0;
    // The size is in framebuffer pixels, which can differ from window units on high-density
    // displays.
    glfwGetFramebufferSize(window, &w, &h);
    return ofVec3f(float(w), float(h), 0);
}

int GLTestWindow::getWidth() {
    return int(getWindowSize().x);
}

int GLTestWindow::getHeight() {
    return int(getWindowSize().y);
}

void GLContextTest::SetUp() {
    ASSERT_TRUE(glfwInit()) << "no X display? GL tests run under tests/with-xvfb.sh";
    // Hints persist between window creations, so they are reset first and must all be set before
    // glfwCreateWindow.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_RED_BITS, 8);
    glfwWindowHint(GLFW_GREEN_BITS, 8);
    glfwWindowHint(GLFW_BLUE_BITS, 8);
    glfwWindowHint(GLFW_ALPHA_BITS, 8);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_SAMPLES, samples);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 2);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    window = glfwCreateWindow(requestedWidth, requestedHeight, "", nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    glfwMakeContextCurrent(window);
    // On a core profile, older GLEW releases leave entry points unloaded unless this is set before
    // glewInit.
    glewExperimental = GL_TRUE;
    ASSERT_EQ(glewInit(), GLEW_OK);
    glGetError();  // GLEW's probing may leave an error behind
    glfwGetFramebufferSize(window, &fbWidth, &fbHeight);

    // The renderer receives a raw pointer to this object, which must therefore outlive it.
    testWindow = std::make_unique<GLTestWindow>(window);
    previousRenderer = ofGetCurrentRenderer();
    renderer = std::make_shared<ofGLProgrammableRenderer>(testWindow.get());
    ofSetCurrentRenderer(renderer, false);
    // The window's GL-ready step.
    renderer->setup();
    ofSetupGraphicDefaults();
    ofBackground(200, 255);
    ofEnableAlphaBlending();
}

void GLContextTest::TearDown() {
    ofSetCurrentRenderer(previousRenderer, false);
    renderer.reset();  // releases its programs and buffers while the context still exists
    // googletest runs TearDown even after a fatal failure in SetUp, so the window may be null
    // here.
    if (window) glfwDestroyWindow(window);
    window = nullptr;
    glfwTerminate();
}

void GLContextTest::beginFrame() {
    renderer->startRender();
    ofViewport(0, 0, -1, -1, ofIsVFlipped());
    if (ofbClearBg()) {
        const float* bg = ofBgColorPtr();
        // The background is stored as fractions from 0 to 1, while ofClear takes 0 to 255.
        ofClear(bg[0] * 255.f, bg[1] * 255.f, bg[2] * 255.f, bg[3] * 255.f);
    }
    ofSetupScreen();
}

void GLContextTest::endFrame() {
    renderer->finishRender();
}

std::vector<unsigned char> GLContextTest::readAll() {
    glFinish();
    std::vector<unsigned char> rows(size_t(fbWidth) * fbHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, fbWidth, fbHeight, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // OpenGL's first row is the bottom one.
    std::vector<unsigned char> top(rows.size());
    const size_t stride = size_t(fbWidth) * 4;
    // With a height of 4, output row 0 is copied from row 3 and output row 3 from row 0.
    for (int y = 0; y < fbHeight; ++y)
        std::copy_n(rows.begin() + (fbHeight - 1 - y) * stride, stride, top.begin() + y * stride);
    return top;
}

// Takes y from the top, so y = 0 reads GL row fbHeight - 1. The position must lie inside the
// framebuffer, as GL leaves values outside it undefined.
ofColor GLContextTest::pixel(int x, int y) {
    unsigned char p[4] = {0, 0, 0, 0};
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x, fbHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return ofColor(p[0], p[1], p[2], p[3]);
}
