#include "ofFramebufferPixels.h"

#include <GL/glew.h>

#include "ofLog.h"

#include <algorithm>
#include <cstddef>

bool ofReadFramebufferPixels(int width, int height, ofPixels& pixels) {
    if (width <= 0 || height <= 0) {
        ofLogError("ofReadFramebufferPixels") << "nothing to read in " << width << " x " << height;
        return false;
    }
    pixels.allocate(width, height, 3);
    if (!pixels.isAllocated()) return false;  // allocate() has said why

    while (glGetError() != GL_NO_ERROR) {
    }  // earlier errors are not this read's
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);  // rows of three-byte pixels are not padded
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.getPixels());
    const GLenum error = glGetError();
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    if (error != GL_NO_ERROR) {
        ofLogError("ofReadFramebufferPixels") << "glReadPixels failed: OpenGL error 0x" << std::hex << error;
        return false;
    }

    // OpenGL's first row is the bottom one.
    const std::size_t stride = std::size_t(width) * 3;
    unsigned char* rows = pixels.getPixels();
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(rows + std::size_t(top) * stride, rows + std::size_t(top + 1) * stride,
                         rows + std::size_t(bottom) * stride);
    }
    return true;
}
