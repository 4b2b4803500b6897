// Reading what has been drawn back from OpenGL into an ofPixels, for saving a frame.
#pragma once

#include "ofPixels.h"

// Reads the rectangle (0, 0, width, height) of the current read buffer (the window's back
// buffer while a frame is being drawn, before the swap) into `pixels` as 8-bit RGB, the bottom
// row first as OpenGL reads it (ofSavePng with ofRowOrder::BottomFirst writes it upright). Alpha
// is left out: it holds blending leftovers, not what the window shows. False, after an error
// line, when the size is empty, the memory cannot be had or OpenGL reports an error.
bool ofReadFramebufferPixels(int width, int height, ofPixels& pixels);
