#include "ofFramebufferPixels.h"

#include <GL/glew.h>

#include "ofGLPlatform.h"
#include "ofLog.h"

namespace {

// A multisampled window keeps several samples per pixel and averages them only when it shows the
// frame; a plain read takes one sample and has jagged edges where the window's are smooth. So
// the samples are first averaged into a one-sample renderbuffer by a blit, as the window does.
// Calls read() with that renderbuffer (or, without multisampling, the window) as the read
// framebuffer, then puts the bindings back.
template <class Read>
void readResolved(int width, int height, Read read) {
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    if (samples <= 1) {
        read();
        return;
    }
    GLint readBinding = 0, drawBinding = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBinding);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);  // a blit is clipped by it

    GLuint renderbuffer = 0, framebuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    read();

    if (scissor) glEnable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readBinding));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawBinding));
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &renderbuffer);
}

}  // namespace

bool ofReadFramebufferPixels(int width, int height, ofPixels& pixels) {
    if (width <= 0 || height <= 0) {
        ofLogError("ofReadFramebufferPixels") << "nothing to read in " << width << " x " << height;
        return false;
    }
    pixels.allocate(width, height, 3);
    if (!pixels.isAllocated()) return false;  // allocate() has said why

    while (glGetError() != GL_NO_ERROR) {
    }  // earlier errors are not this read's
    GLenum error = GL_NO_ERROR;
    readResolved(width, height, [&] { error = ofReadPixelsRGB(width, height, pixels.getPixels()); });
    if (error != GL_NO_ERROR) {
        ofLogError("ofReadFramebufferPixels") << "glReadPixels failed: OpenGL error 0x" << std::hex << error;
        return false;
    }
    return true;
}
