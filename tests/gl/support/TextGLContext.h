// A real window and GL 3.2 core context for the text GL tests, opened the way the program
// opens its own (programmable renderer, then the window), plus a screen-space frame bracket
// and a framebuffer read-back with the origin at the top left.
#pragma once

#include <GL/glew.h>

#include "ofAppRunner.h"
#include "ofGLProgrammableRenderer.h"
#include "ofGraphics.h"

#include <gtest/gtest.h>

#include <vector>

class TextGLContext : public testing::Test {
protected:
    static constexpr int W = 200;
    static constexpr int H = 120;

    void SetUp() override {
        ofSetCurrentRenderer(ofGLProgrammableRenderer::TYPE, false);
        ofSetupOpenGL(W, H, OF_WINDOW);
        ASSERT_NE(nullptr, ofGetWindowPtr());
        ASSERT_EQ(W, ofGetWidth());
    }

    // Starts a frame as the frame loop does: white, screen projection (y down).
    void beginFrame() {
        ofGetGLProgrammableRenderer()->startRender();
        ofViewport(0, 0, -1, -1, ofIsVFlipped());
        ofClear(255, 255, 255, 255);
        ofSetupScreen();
    }
    void endFrame() {
        glFinish();
        ofGetGLProgrammableRenderer()->finishRender();
    }

    // RGBA of the back buffer, row 0 at the top.
    std::vector<unsigned char> readFramebuffer() {
        std::vector<unsigned char> bottomUp(size_t(W) * H * 4), topDown(bottomUp.size());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        for (int y = 0; y < H; ++y) {
            std::copy_n(bottomUp.begin() + long(y) * W * 4, W * 4, topDown.begin() + long(H - 1 - y) * W * 4);
        }
        return topDown;
    }

    static std::vector<unsigned char> readTexture(unsigned int id, int w, int h) {
        std::vector<unsigned char> texels(size_t(w) * h * 4);
        glBindTexture(GL_TEXTURE_2D, id);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return texels;
    }
    static int texParameter(unsigned int id, GLenum name) {
        GLint value = 0;
        glBindTexture(GL_TEXTURE_2D, id);
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        glBindTexture(GL_TEXTURE_2D, 0);
        return value;
    }
};
