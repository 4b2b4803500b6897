#include "ofGLPlatform.h"

#include <GLES3/gl3.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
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

// WebGL 2's getBufferSubData, which emscripten offers but OpenGL ES 3.0's header does not declare.
extern "C" void glGetBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, void* data);

namespace {

// The copies of a base-vertex draw as one list of indices, each copy's already offset by its base
// vertex: WebGL has no base-vertex draws, and one draw call per copy, each re-pointing the
// attributes, spent most of a frame of ten thousand copies in the calls themselves.
struct CopiesAsOne {
    GLuint buffer = 0;
    GLuint source = 0;  // the index buffer the copies come from; 0: none made yet
    std::vector<int> counts, baseVertices;
    std::vector<const void*> offsets;
    GLsizei total = 0;

    bool holds(GLuint from, const int* c, const void* const* o, int n, const int* b) const {
        return source == from && counts.size() == std::size_t(n) && std::equal(counts.begin(), counts.end(), c) &&
               std::equal(offsets.begin(), offsets.end(), o) && std::equal(baseVertices.begin(), baseVertices.end(), b);
    }

    // Reads the source's indices back and writes the copies into `buffer`, the element array
    // buffer of the vertex array bound meanwhile.
    void make(GLuint from, const int* c, const void* const* o, int n, const int* b) {
        GLint bytes = 0;
        glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
        std::vector<GLuint> indices(std::size_t(bytes) / sizeof(GLuint));
        glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(indices.size() * sizeof(GLuint)), indices.data());
        std::vector<GLuint> copies;
        for (int i = 0; i < n; ++i) {
            const std::size_t first = reinterpret_cast<std::uintptr_t>(o[i]) / sizeof(GLuint);
            for (std::size_t k = first; k < first + std::size_t(c[i]) && k < indices.size(); ++k) {
                copies.push_back(indices[k] + GLuint(b[i]));
            }
        }
        if (buffer == 0) glGenBuffers(1, &buffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(copies.size() * sizeof(GLuint)), copies.data(), GL_STATIC_DRAW);
        source = from;
        counts.assign(c, c + n);
        offsets.assign(o, o + n);
        baseVertices.assign(b, b + n);
        total = GLsizei(copies.size());
    }
};

CopiesAsOne copiesAsOne;

}  // namespace

// A WebGL buffer takes the type of its first binding for good: an index buffer is only ever
// bound as one, with no vertex array bound, whose state that would change.
unsigned int ofBeginBufferUpload(unsigned int buffer, unsigned int target) {
    if (target == GL_ELEMENT_ARRAY_BUFFER) {
        glBindVertexArray(0);
        if (buffer == copiesAsOne.source) copiesAsOne.source = 0;  // its copies are made anew
    }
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

void ofMultiDrawElementsBaseVertex(unsigned int mode, const int* counts, const void* const* offsets, int drawCount,
                                   const int* baseVertices, const std::function<void(int)>& /*pointAttributesAt*/) {
    GLint source = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &source);
    if (!copiesAsOne.holds(GLuint(source), counts, offsets, drawCount, baseVertices)) {
        copiesAsOne.make(GLuint(source), counts, offsets, drawCount, baseVertices);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, copiesAsOne.buffer);
    glDrawElements(mode, copiesAsOne.total, GL_UNSIGNED_INT, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, GLuint(source));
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

// WebGL 2 has no clip control: the renderer turns the picture itself.
bool ofSetClipOriginTopLeft(bool /*topLeft*/) {
    return false;
}
