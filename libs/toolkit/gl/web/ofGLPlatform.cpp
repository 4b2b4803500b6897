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

// Desktop OpenGL's polygon modes, which WEBGL_polygon_mode's LINE_WEBGL and FILL_WEBGL keep.
constexpr unsigned int lineMode = 0x1B01, fillMode = 0x1B02;
unsigned int polygonMode = fillMode;  // as ofSetPolygonMode last set it

// The index list of a vertex array's element buffer, read back once: reading a buffer waits for
// the GPU process, and the copies below are made anew whenever the spheres in view change.
struct SourceIndices {
    GLuint buffer = 0;  // 0: none read yet, or changed since
    std::vector<GLuint> indices;

    const std::vector<GLuint>& of(GLuint from) {
        if (buffer == from) return indices;
        GLint bytes = 0;
        glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
        indices.resize(std::size_t(bytes) / sizeof(GLuint));
        glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(indices.size() * sizeof(GLuint)), indices.data());
        buffer = from;
        return indices;
    }
};

SourceIndices sourceIndices;

// Triangles in line mode as lines, each triangle's three edges. SwiftShader's time goes by the
// primitives, not by what they cover, and a triangle in line mode costs more than its three
// edges as lines (it also works without WEBGL_polygon_mode).
// Each edge runs from its triangle's later corner to its earlier one, the direction in which
// the line mode draws it, so that the samples covered are the same to the last one.
void appendEdges(std::vector<GLuint>& to, const GLuint* corners, GLuint base) {
    const GLuint a = corners[0] + base, b = corners[1] + base, c = corners[2] + base;
    to.insert(to.end(), {b, a, c, b, a, c});
}

// The copies of a base-vertex draw as one list of indices, each copy's already offset by its base
// vertex: WebGL has no base-vertex draws, and one draw call per copy, each re-pointing the
// attributes, spent most of a frame of ten thousand copies in the calls themselves.
struct CopiesAsOne {
    GLuint buffer = 0;
    GLuint source = 0;  // the index buffer the copies come from; 0: none made yet
    bool edges = false;  // triangles in line mode, drawn as their edges
    std::vector<int> counts, baseVertices;
    std::vector<const void*> offsets;
    GLsizei total = 0;

    bool holds(GLuint from, bool asEdges, const int* c, const void* const* o, int n, const int* b) const {
        return source == from && edges == asEdges && counts.size() == std::size_t(n) &&
               std::equal(counts.begin(), counts.end(), c) && std::equal(offsets.begin(), offsets.end(), o) &&
               std::equal(baseVertices.begin(), baseVertices.end(), b);
    }

    // Writes the copies of the source's indices into `buffer`, the element array buffer of the
    // vertex array bound meanwhile.
    void make(GLuint from, bool asEdges, const int* c, const void* const* o, int n, const int* b) {
        const std::vector<GLuint>& indices = sourceIndices.of(from);
        std::vector<GLuint> copies;
        for (int i = 0; i < n; ++i) {
            const std::size_t first = reinterpret_cast<std::uintptr_t>(o[i]) / sizeof(GLuint);
            const std::size_t end = std::min(first + std::size_t(c[i]), indices.size());
            if (asEdges) {
                for (std::size_t k = first; k + 3 <= end; k += 3) appendEdges(copies, &indices[k], GLuint(b[i]));
            } else {
                for (std::size_t k = first; k < end; ++k) copies.push_back(indices[k] + GLuint(b[i]));
            }
        }
        if (buffer == 0) glGenBuffers(1, &buffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(copies.size() * sizeof(GLuint)), copies.data(), GL_STATIC_DRAW);
        source = from;
        edges = asEdges;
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
        if (buffer == sourceIndices.buffer) sourceIndices.buffer = 0;  // read again when next drawn
        if (buffer == copiesAsOne.source) copiesAsOne.source = 0;       // its copies are made anew
    }
    glBindBuffer(target, buffer);
    return target;
}

void ofEndBufferUpload(unsigned int uploadTarget) {
    glBindBuffer(uploadTarget, 0);
}

// Through the WEBGL_polygon_mode extension; without it, polygons stay filled, except those of base-vertex draws, which are drawn as lines.
void ofSetPolygonMode(unsigned int mode) {
    polygonMode = mode;
    EM_ASM(
        {
            const extension = GLctx.getExtension('WEBGL_polygon_mode');
            if (extension) extension.polygonModeWEBGL(GLctx.FRONT_AND_BACK, $0);
        },
        mode);
}

// Chromium answers a query of the blend factors with a round trip to its GPU process (about
// 0.2 ms), and every string the fonts draw asks for them: the context remembers the factors it
// was last given instead, from the first query on.
EM_JS(void, rememberedBlendFactors, (int* source, int* destination), {
    if (!GLctx.satellitesBlend) {
        const factors = [GLctx.getParameter(GLctx.BLEND_SRC_RGB), GLctx.getParameter(GLctx.BLEND_DST_RGB)];
        const blendFunc = GLctx.blendFunc.bind(GLctx), separate = GLctx.blendFuncSeparate.bind(GLctx);
        GLctx.blendFunc = (s, d) => { factors[0] = s; factors[1] = d; blendFunc(s, d); };
        GLctx.blendFuncSeparate = (s, d, sa, da) => { factors[0] = s; factors[1] = d; separate(s, d, sa, da); };
        GLctx.satellitesBlend = factors;
    }
    HEAP32[source >> 2] = GLctx.satellitesBlend[0];
    HEAP32[destination >> 2] = GLctx.satellitesBlend[1];
});

void ofGetBlendFactors(int& source, int& destination) {
    rememberedBlendFactors(&source, &destination);
}

void ofMultiDrawElementsBaseVertex(unsigned int mode, const int* counts, const void* const* offsets, int drawCount,
                                   const int* baseVertices, const std::function<void(int)>& /*pointAttributesAt*/) {
    GLint source = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &source);
    const bool edges = mode == GL_TRIANGLES && polygonMode == lineMode;
    if (!copiesAsOne.holds(GLuint(source), edges, counts, offsets, drawCount, baseVertices)) {
        copiesAsOne.make(GLuint(source), edges, counts, offsets, drawCount, baseVertices);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, copiesAsOne.buffer);
    glDrawElements(edges ? GL_LINES : mode, copiesAsOne.total, GL_UNSIGNED_INT, nullptr);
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
