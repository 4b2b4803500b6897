// ofFbo: an off-screen framebuffer of a size of its own, to draw a frame as the window would
// draw it whatever size the screen lets the window have, and read the picture back.
//
// Multisampled as asked (the window's own sample count makes the same picture as the window),
// with a 24-bit depth buffer. Between begin() and end() every draw lands in it, and the
// programmable renderer treats it as the window: the whole-surface viewport and the screen
// set-up are the window's, for the framebuffer's size. The picture is drawn upside down from
// OpenGL's point of view (the top row first in memory), as the driver keeps the window's own
// framebuffer: the rasteriser then puts each pixel's samples where the window's are, and at
// the window's size the picture is the window's to the byte.
#pragma once

#include "ofPixels.h"

class ofFbo {
public:
    ofFbo() = default;
    ~ofFbo();
    ofFbo(const ofFbo&) = delete;
    ofFbo& operator=(const ofFbo&) = delete;

    // Makes the colour (RGBA, 8 bits a channel) and depth buffers, `samples` samples per pixel
    // (0 or 1: one). False, after an error line, when the size is empty or beyond what OpenGL
    // allows (GL_MAX_RENDERBUFFER_SIZE, GL_MAX_SAMPLES) or the driver refuses the buffers;
    // nothing is then allocated. Needs the OpenGL context.
    bool allocate(int width, int height, int samples);
    bool isAllocated() const { return framebuffer != 0; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }

    // Binds it for drawing and reading, saves the renderer's view and sets the whole framebuffer
    // as the viewport with the screen set up for it. end() puts back the framebuffer, view and
    // surface that were current at begin().
    void begin();
    void end();

    // The picture as 8-bit RGB, the top row first (ofSavePng's default order), its samples
    // averaged. False, after an error line, when it is not allocated or the read fails.
    bool readToPixels(ofPixels& pixels);

    // The sample count of the framebuffer now bound for drawing (the window's, outside begin/end).
    static int currentSamples();

private:
    void release();

    unsigned int framebuffer = 0;
    unsigned int colour = 0;
    unsigned int depth = 0;
    int width = 0;
    int height = 0;
    int previousDraw = 0;  // the bindings begin() replaced
    int previousRead = 0;
};
