// Mapping the toolkit's mesh enumerations to OpenGL enums.
#pragma once

#include "ofMesh.h"

// GL_POINT, GL_LINE or GL_FILL; an unknown mode logs an error and gives GL_FILL.
unsigned int ofGetGLPolyMode(ofPolyRenderMode mode);
// GL_TRIANGLES, ... GL_POINTS; an unknown mode logs an error and gives GL_TRIANGLES.
unsigned int ofGetGLPrimitiveMode(ofPrimitiveMode mode);
