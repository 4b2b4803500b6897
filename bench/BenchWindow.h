// The program's window size as the renderer's matrix stack sees it, for benchmarks that draw into
// a GLFW window of their own.
#pragma once

#include "ofAppBaseWindow.h"

class BenchWindow : public ofAppBaseWindow {
public:
    void setupOpenGL(int, int, int) override {}
    void runAppViaInfiniteLoop(ofBaseApp*) override {}
    ofVec3f getWindowSize() override { return ofVec3f(770, 1085, 0); }
    int getWidth() override { return 770; }
    int getHeight() override { return 1085; }
};
