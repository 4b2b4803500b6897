// The abstract window: what the renderer, the matrix stack and the runner ask of a window.
// ofAppGLFWWindow is the one implementation.
#pragma once

#include "ofVec3f.h"

#include <string>

// Lets callers drive a window through virtual calls, of which only setupOpenGL and
// runAppViaInfiniteLoop must be overridden; the others default to no action or a neutral value.
// Set-up comes first, then initializeWindow, then the loop, because the GLFW window can install
// its callbacks only once its window exists.
class ofBaseApp;

enum ofWindowMode { OF_WINDOW = 0, OF_FULLSCREEN = 1, OF_GAME_MODE = 2 };

enum ofOrientation {
    OF_ORIENTATION_DEFAULT = 1,  // upright; the only orientation this program uses
    OF_ORIENTATION_180 = 2,
    OF_ORIENTATION_90_LEFT = 3,
    OF_ORIENTATION_90_RIGHT = 4,
    OF_ORIENTATION_UNKNOWN = 5
};

class ofAppBaseWindow {
public:
    virtual ~ofAppBaseWindow() = default;

    // Returns no status: after a failure the GLFW window's windowP is null, and its loop returns
    // at once.
    virtual void setupOpenGL(int w, int h, int screenMode) = 0;
    virtual void initializeWindow() {}
    virtual void runAppViaInfiniteLoop(ofBaseApp* app) = 0;
    virtual void windowShouldClose() {}

    virtual void hideCursor() {}
    virtual void showCursor() {}

    virtual void setWindowPosition(int, int) {}
    // Takes framebuffer pixels: at a pixel scale of 2, the GLFW window turns 800 into 400 screen
    // coordinates.
    virtual void setWindowShape(int, int) {}

    virtual ofVec3f getWindowPosition() { return {}; }
    // Framebuffer pixels.
    virtual ofVec3f getWindowSize() { return {}; }
    virtual ofVec3f getScreenSize() { return {}; }

    virtual void setOrientation(ofOrientation) {}
    virtual ofOrientation getOrientation() { return OF_ORIENTATION_DEFAULT; }
    virtual bool doesHWOrientation() { return false; }

    // Framebuffer pixels.
    virtual int getWidth() { return 0; }
    virtual int getHeight() { return 0; }

    virtual void setWindowTitle(const std::string&) {}
    virtual int getWindowMode() { return OF_WINDOW; }
    virtual void setFullscreen(bool) {}
    // The GLFW window ignores this in OF_GAME_MODE.
    virtual void toggleFullscreen() {}

    virtual void enableSetupScreen() {}
    virtual void disableSetupScreen() {}
    virtual void setVerticalSync(bool) {}

    // The GLFW window returns the same pointer here and from getNativeWindow, null once its loop
    // has ended.
    virtual void* getNativeContext() { return nullptr; }
    virtual void* getNativeWindow() { return nullptr; }
};
