// What desktop OpenGL 3.2 core and the browser's WebGL 2 do differently. One source for each
// (gl/desktop, gl/web), chosen by the build.
#pragma once

#include <functional>
#include <string>

// `source`, a shader written for GLSL 1.50 (its first line "#version 150"), in the form this GL
// compiles.
std::string ofShaderForPlatform(const std::string& source);

// Binds `buffer` for an upload and returns the target to upload through; `target` is the one
// the buffer is drawn from (GL_ELEMENT_ARRAY_BUFFER for indices). ofEndBufferUpload(the
// returned target) unbinds it again.
unsigned int ofBeginBufferUpload(unsigned int buffer, unsigned int target);
void ofEndBufferUpload(unsigned int uploadTarget);

// Polygons drawn as GL_FILL or as GL_LINE outlines, where the GL can do it.
void ofSetPolygonMode(unsigned int mode);

// The colour blend factors in effect: source into `source`, destination into `destination`.
void ofGetBlendFactors(int& source, int& destination);

// Draws `drawCount` times the `counts[i]` indices at `offsets[i]` of the bound vertex array,
// each time with `baseVertices[i]` added to every index. `pointAttributesAt(base)` re-points
// the bound vertex array's attributes to start at vertex `base` (0 puts them back), for a GL
// without base-vertex draws.
void ofMultiDrawElementsBaseVertex(unsigned int mode, const int* counts, const void* const* offsets, int drawCount,
                                   const int* baseVertices, const std::function<void(int base)>& pointAttributesAt);

// Reads the `width` × `height` pixels at the origin of the read framebuffer as RGB bytes,
// bottom row first, into `rgb`. Returns the GL error of the read (GL_NO_ERROR).
unsigned int ofReadPixelsRGB(int width, int height, unsigned char* rgb);

// Puts the origin of window coordinates at the top left (`topLeft`) or back at the bottom left,
// with clip control, where the GL has it. False where it has not (then nothing changes).
bool ofSetClipOriginTopLeft(bool topLeft);
