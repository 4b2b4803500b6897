#include "ofGLPlatform.h"

#include <GL/glew.h>

std::string ofShaderForPlatform(const std::string& source) {
    return source;
}

// Every upload goes through GL_ARRAY_BUFFER: binding an index buffer outside a vertex array
// would change whatever vertex array is bound. Desktop buffer objects have no fixed type.
unsigned int ofBeginBufferUpload(unsigned int buffer, unsigned int /*target*/) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    return GL_ARRAY_BUFFER;
}

void ofEndBufferUpload(unsigned int uploadTarget) {
    glBindBuffer(uploadTarget, 0);
}

void ofSetPolygonMode(unsigned int mode) {
    glPolygonMode(GL_FRONT_AND_BACK, mode);
}

// The core profile has no GL_BLEND_SRC / GL_BLEND_DST queries; GL_BLEND_SRC_RGB /
// GL_BLEND_DST_RGB read the same state.
void ofGetBlendFactors(int& source, int& destination) {
    GLint value = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &value);
    source = value;
    glGetIntegerv(GL_BLEND_DST_RGB, &value);
    destination = value;
}

void ofMultiDrawElementsBaseVertex(unsigned int mode, const int* counts, const void* const* offsets, int drawCount,
                                   const int* baseVertices, const std::function<void(int)>& /*pointAttributesAt*/) {
    glMultiDrawElementsBaseVertex(mode, counts, GL_UNSIGNED_INT, offsets, drawCount, baseVertices);
}

unsigned int ofReadPixelsRGB(int width, int height, unsigned char* rgb) {
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);  // rows of three-byte pixels are not padded
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    const GLenum error = glGetError();
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    return error;
}

bool ofSetClipOriginTopLeft(bool topLeft) {
    if (!GLEW_VERSION_4_5 && !GLEW_ARB_clip_control) return false;
    glClipControl(topLeft ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    return true;
}
