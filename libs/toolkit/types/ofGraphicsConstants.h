// Enumerations of the drawing state, passed around as plain ints.
#pragma once

enum ofBlendMode {
    OF_BLENDMODE_DISABLED = 0,
    OF_BLENDMODE_ALPHA = 1,
    OF_BLENDMODE_ADD = 2,
    OF_BLENDMODE_SUBTRACT = 3,
    OF_BLENDMODE_MULTIPLY = 4,
    OF_BLENDMODE_SCREEN = 5
};

enum ofFillFlag { OF_OUTLINE = 0, OF_FILLED = 1 };

enum ofRectMode { OF_RECTMODE_CORNER = 0, OF_RECTMODE_CENTER = 1 };

enum ofMatrixMode { OF_MATRIX_MODELVIEW = 0, OF_MATRIX_PROJECTION = 1, OF_MATRIX_TEXTURE = 2 };

// 0 while the screen is y-down (vertically flipped), 1 otherwise.
enum ofHandednessType { OF_LEFT_HANDED = 0, OF_RIGHT_HANDED = 1 };

enum ofPolyWindingMode {
    OF_POLY_WINDING_ODD = 0,
    OF_POLY_WINDING_NONZERO = 1,
    OF_POLY_WINDING_POSITIVE = 2,
    OF_POLY_WINDING_NEGATIVE = 3,
    OF_POLY_WINDING_ABS_GEQ_TWO = 4
};

enum ofDrawBitmapMode {
    OF_BITMAPMODE_SIMPLE = 0,
    OF_BITMAPMODE_SCREEN = 1,
    OF_BITMAPMODE_VIEWPORT = 2,
    OF_BITMAPMODE_MODEL = 3,
    OF_BITMAPMODE_MODEL_BILLBOARD = 4
};
