/*
 * Keeps a colour and a depth renderbuffer on one framebuffer and steers drawing into it.
 * allocate() makes the three objects, begin() redirects the framebuffer bindings, clip origin,
 * surface and view, end() puts them back, and readToPixels() copies the picture out. begin() and
 * end() share the bindings saved in previousDraw and previousRead, which have room for one pair,
 * so calls on one object must be paired and not nested.
 */
#include "ofFbo.h"

#include <GL/glew.h>

#include "ofFramebufferPixels.h"
#include "ofGLPlatform.h"
#include "ofGLProgrammableRenderer.h"
#include "ofGraphics.h"
#include "ofLog.h"

ofFbo::~ofFbo() {
    release();
}

// Ids that are 0 are skipped and all three are zeroed afterwards, so a second call does nothing.
// With anything allocated it needs the OpenGL context, and so does the destructor.
void ofFbo::release() {
    if (framebuffer != 0) glDeleteFramebuffers(1, &framebuffer);
    if (colour != 0) glDeleteRenderbuffers(1, &colour);
    if (depth != 0) glDeleteRenderbuffers(1, &depth);
    framebuffer = colour = depth = 0;
    width = height = 0;
}

int ofFbo::currentSamples() {
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    return int(samples);
}

bool ofFbo::allocate(int newWidth, int newHeight, int samples) {
    // The old buffers go before the size is checked, so a refused size leaves the object empty
    // instead of at its former size.
    release();
    GLint largest = 0, mostSamples = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    glGetIntegerv(GL_MAX_SAMPLES, &mostSamples);
    if (newWidth <= 0 || newHeight <= 0 || newWidth > largest || newHeight > largest) {
        ofLogError("ofFbo") << "cannot draw off screen at " << newWidth << " x " << newHeight
                            << " pixels: this OpenGL allows 1 to " << largest << " each way";
        return false;
    }
    if (samples > mostSamples) {
        ofLogError("ofFbo") << samples << " samples per pixel asked, this OpenGL allows " << mostSamples;
        return false;
    }
    while (glGetError() != GL_NO_ERROR) {
    }  // earlier errors are not this allocation's
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    // A count of 0 gives plain one-sample storage, so asking for 0 or 1 comes to the same, and 8
    // stays 8. Both renderbuffers take this count, or the framebuffer would be incomplete.
    const GLsizei count = samples > 1 ? samples : 0;
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, count, GL_RGBA8, newWidth, newHeight);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, count, GL_DEPTH_COMPONENT24, newWidth, newHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    // Read while the new framebuffer is still bound, as the status is that of the bound one.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    const GLenum error = glGetError();
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE || error != GL_NO_ERROR) {
        ofLogError("ofFbo") << "the driver refused an off-screen framebuffer of " << newWidth << " x "
                            << newHeight << " pixels (status 0x" << std::hex << status << ", error 0x" << error
                            << ")";
        release();
        return false;
    }
    width = newWidth;
    height = newHeight;
    return true;
}

void ofFbo::begin() {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // The driver keeps a window's framebuffer top row first and turns the viewport transform
    // for it, with the fill rules that go with that; clip control turns it in the same place,
    // so the samples and edges fall as in the window. Turning the picture with the matrices
    // instead puts a rare edge sample on the other side of a tie.
    const bool clipControl = ofSetClipOriginTopLeft(true);
    // Pushed before the surface, viewport and screen set-up change, so that ofPopView in end()
    // brings back the earlier view.
    ofPushView();
    if (auto renderer = ofGetGLProgrammableRenderer()) renderer->setOffscreenSurface(width, height, !clipControl);
    ofViewport(0, 0, float(width), float(height), ofIsVFlipped());
    ofSetupScreen();
}

void ofFbo::end() {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(previousDraw));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previousRead));
    ofSetClipOriginTopLeft(false);
    // The surface goes back to the window's before ofPopView, so that the restored viewport is
    // worked out for the window.
    if (auto renderer = ofGetGLProgrammableRenderer()) renderer->setOffscreenSurface(0, 0, false);
    ofPopView();
}

bool ofFbo::readToPixels(ofPixels& pixels) {
    if (!isAllocated()) {
        ofLogError("ofFbo") << "nothing to read: no framebuffer allocated";
        return false;
    }
    GLint draw = 0, read = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);  // the sample count read is the draw binding's
    const bool ok = ofReadFramebufferPixels(width, height, pixels);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(draw));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    return ok;
}
