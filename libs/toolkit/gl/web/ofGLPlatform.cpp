#include "ofGLPlatform.h"

#include <GLES3/gl3.h>
#include <emscripten.h>

#include <regex>
#include <vector>

// GLSL ES 3.00 wants its own version line and a float precision, has no rectangle samplers
// (the toolkit's textures are two-dimensional there) and no initialised uniforms (the renderer
// sets every uniform it declares before drawing).
std::string ofShaderForPlatform(const std::string& source) {
    static const std::regex version("^#version 150\n");
    static const std::regex initialised("(uniform [A-Za-z0-9_]+ [A-Za-z0-9_]+) = [^;]+;");
    std::string result = std::regex_replace(source, version, "#version 300 es\nprecision highp float;\n");
    result = std::regex_replace(result, initialised, "$1;");
    return std::regex_replace(result, std::regex("sampler2DRect"), "sampler2D");
}

// A WebGL buffer takes the type of its first binding for good: an index buffer is only ever
// bound as one, with no vertex array bound, whose state that would change.
unsigned int ofBeginBufferUpload(unsigned int buffer, unsigned int target) {
    if (target == GL_ELEMENT_ARRAY_BUFFER) glBindVertexArray(0);
    glBindBuffer(target, buffer);
    return target;
}

void ofEndBufferUpload(unsigned int uploadTarget) {
    glBindBuffer(uploadTarget, 0);
}

// Through the WEBGL_polygon_mode extension (GL_LINE and GL_FILL keep their values there);
// without it, polygons stay filled.
void ofSetPolygonMode(unsigned int mode) {
    EM_ASM(
        {
            const extension = GLctx.getExtension('WEBGL_polygon_mode');
            if (extension) extension.polygonModeWEBGL(GLctx.FRONT_AND_BACK, $0);
        },
        mode);
}

// One draw per copy, the attributes moved to the copy's first vertex: what the base vertex adds
// to every index.
void ofMultiDrawElementsBaseVertex(unsigned int mode, const int* counts, const void* const* offsets, int drawCount,
                                   const int* baseVertices, const std::function<void(int)>& pointAttributesAt) {
    for (int i = 0; i < drawCount; ++i) {
        pointAttributesAt(baseVertices[i]);
        glDrawElements(mode, counts[i], GL_UNSIGNED_INT, offsets[i]);
    }
    pointAttributesAt(0);
}

// WebGL reads the default framebuffer as RGBA only.
unsigned int ofReadPixelsRGB(int width, int height, unsigned char* rgb) {
    std::vector<unsigned char> rgba(std::size_t(width) * std::size_t(height) * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    const GLenum error = glGetError();
    for (std::size_t i = 0, n = std::size_t(width) * std::size_t(height); i < n; ++i) {
        rgb[3 * i] = rgba[4 * i];
        rgb[3 * i + 1] = rgba[4 * i + 1];
        rgb[3 * i + 2] = rgba[4 * i + 2];
    }
    return error;
}
