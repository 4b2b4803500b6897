// ofStyle: the drawing style the free drawing functions keep as their current state.
#pragma once

#include "ofColor.h"
#include "ofGraphicsConstants.h"

class ofStyle {
public:
    ofColor color;                                    // (255, 255, 255, 255)  drawing colour
    ofColor backgroundColor{200, 200, 200, 255};      // (200, 200, 200, 255)
    int windingMode = OF_POLY_WINDING_ODD;            // 0
    ofRectMode rectMode = OF_RECTMODE_CORNER;         // 0  rectangles anchored at a corner
    bool filled = true;                               // true  shapes filled, not outlined
    int bitmapMode = OF_BITMAPMODE_MODEL_BILLBOARD;   // 4
    ofBlendMode blendMode = OF_BLENDMODE_DISABLED;    // 0
    bool smoothing = false;                           // false  flag only, no OpenGL effect
    int circleResolution = 20;                        // 20  segments per circle
    int sphereResolution = 20;                        // 20
    int curveResolution = 20;                         // 20
    float lineWidth = 1.0f;                           // 1.0  pixels; lines are drawn 1 pixel wide anyway
};
