/*
 * Translates mesh enumerations into the OpenGL constants that draw calls take, one switch for each
 * enumeration. Neither function makes an OpenGL call or keeps state, so both work before a context
 * exists.
 */
#include "ofGLUtils.h"

#include "ofLog.h"

#include <GL/glew.h>

unsigned int ofGetGLPolyMode(ofPolyRenderMode mode) {
    switch (mode) {
    case OF_MESH_POINTS: return GL_POINT;
    case OF_MESH_WIREFRAME: return GL_LINE;
    case OF_MESH_FILL: return GL_FILL;
    }
    // Reached only by a value outside the enumeration, such as a cast integer; the caller still
    // gets a usable constant.
    ofLogError() << "ofGetGLPolyMode(): unknown OF poly mode " << int(mode) << ", returning GL_FILL";
    return GL_FILL;
}

unsigned int ofGetGLPrimitiveMode(ofPrimitiveMode mode) {
    switch (mode) {
    case OF_PRIMITIVE_TRIANGLES: return GL_TRIANGLES;
    case OF_PRIMITIVE_TRIANGLE_STRIP: return GL_TRIANGLE_STRIP;
    case OF_PRIMITIVE_TRIANGLE_FAN: return GL_TRIANGLE_FAN;
    case OF_PRIMITIVE_LINES: return GL_LINES;
    case OF_PRIMITIVE_LINE_STRIP: return GL_LINE_STRIP;
    case OF_PRIMITIVE_LINE_LOOP: return GL_LINE_LOOP;
    case OF_PRIMITIVE_POINTS: return GL_POINTS;
    }
    ofLogError() << "ofGetGLPrimitiveMode(): unknown OF primitive mode " << int(mode) << ", returning GL_TRIANGLES";
    return GL_TRIANGLES;
}
