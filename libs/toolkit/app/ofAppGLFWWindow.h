// The GLFW window: creates the window and its OpenGL context, runs the frame loop, and turns
// GLFW's callbacks into the toolkit's ofNotify* calls (the only path by which input reaches the
// application). This folder is the only code that calls GLFW.
//
// All sizes and positions it reports are framebuffer pixels; on a screen with several pixels per
// screen coordinate, `pixelScale` converts.
#pragma once

#include "ofAppBaseWindow.h"

#include <map>

struct GLFWwindow;

class ofAppGLFWWindow : public ofAppBaseWindow {
public:
    // Becomes the window the static callbacks act on, and installs the GLFW error callback.
    ofAppGLFWWindow();
    ~ofAppGLFWWindow() override;

    void setupOpenGL(int w, int h, int screenMode) override;
    void initializeWindow() override;
    void runAppViaInfiniteLoop(ofBaseApp* app) override;
    // Sets GLFW's close flag: the loop ends after the current frame.
    void windowShouldClose() override;

    void hideCursor() override;
    void showCursor() override;

    void setWindowPosition(int x, int y) override;
    void setWindowShape(int w, int h) override;

    ofVec3f getWindowPosition() override;
    ofVec3f getWindowSize() override;
    ofVec3f getScreenSize() override;

    void setOrientation(ofOrientation orientation) override;
    ofOrientation getOrientation() override;

    int getWidth() override;
    int getHeight() override;

    void setWindowTitle(const std::string& title) override;
    int getWindowMode() override;
    void setFullscreen(bool fullscreen) override;
    void toggleFullscreen() override;

    void enableSetupScreen() override;
    void disableSetupScreen() override;
    void setVerticalSync(bool enabled) override;

    void* getNativeContext() override;
    void* getNativeWindow() override;

    // Context version to request; -1 lets GLFW choose.
    void setOpenGLVersion(int major, int minor);

    int getPixelScale() const { return pixelScale; }

    // GLFW key code -> toolkit key value. Keys without a fixed value take `codepoint`, the
    // character the key produces.
    static int toolkitKey(int glfwKey, unsigned codepoint);
    // GLFW button -> toolkit button, with Control-click as right and Alt-click as middle.
    static int toolkitMouseButton(int glfwButton);

    // GLFW callbacks; they act on `instance`.
    static void error_cb(int errorCode, const char* description);
    static void mouse_cb(GLFWwindow* window, int button, int action, int mods);
    static void motion_cb(GLFWwindow* window, double x, double y);
    static void keyboard_cb(GLFWwindow* window, int key, int scancode, int action, int mods);
    // The key callback once the character of an ordinary key is known (`codepoint`, the one it
    // produces with the modifiers in force; 0 for keys with a fixed value).
    static void keyInput(int key, int scancode, int action, unsigned codepoint);
    static void resize_cb(GLFWwindow* window, int w, int h);
    static void position_cb(GLFWwindow* window, int x, int y);
    static void enter_cb(GLFWwindow* window, int entered);
    static void exit_cb(GLFWwindow* window);
    static void scroll_cb(GLFWwindow* window, double x, double y);
    static void drop_cb(GLFWwindow* window, int count, const char** paths);

    static GLFWwindow* windowP;          // the GLFW window; nullptr until created
    static ofAppGLFWWindow* instance;    // the window the callbacks act on
    static ofBaseApp* ofAppPtr;          // the application, set when the loop starts

private:
    void display();
    bool runFrame(ofBaseApp* app, bool& setUp);
    // Neither iconified nor unmapped: a frame drawn now can be seen.
    bool isShown() const;
    // Waits for events instead of drawing while the window is not shown.
    void waitWhileHidden();
    // A pointer coordinate from GLFW (screen coordinates) in framebuffer pixels, truncated.
    int toFramebufferPixels(double screenCoordinate) const;
    // Takes the pointer's position from GLFW where no motion event reports it: at the start,
    // and when the window moved, resized or the pointer entered it.
    void readRestingPointer();

    int numSamples = 4;          // multisample count requested
    int redBits = 8;             // colour buffer depths requested
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;          // depth buffer depth requested
    int stencilBits = 0;         // stencil depth requested
    int screenMode = OF_WINDOW;  // the ofWindowMode the window was created in
    bool setupScreenEnabled = true;  // each frame sets up the default screen projection
    int requestedWidth = 0;      // size asked for, later refreshed from GLFW
    int requestedHeight = 0;
    int windowWidth = 0;         // current window size, GLFW screen coordinates
    int windowHeight = 0;
    int pixelScale = 1;          // framebuffer pixels per screen coordinate
    ofOrientation orientation = OF_ORIENTATION_DEFAULT;
    bool doubleBuffered = true;  // swap buffers at the end of a frame (else only flush)
    int framesSinceResize = 0;   // frames drawn since the last size change
    bool mouseButtonHeld = false;  // a button is down, so motion is reported as dragging
    int lastMouseButton = 0;     // toolkit number of the last button pressed or released
    int glMajorVersion = -1;     // context version to request; -1: GLFW chooses
    int glMinorVersion = -1;

    // Toolkit key value delivered with the press of each held key, by scancode, so that its
    // repeats and its release use the same value even if Shift changed in between.
    std::map<int, int> heldKeyValues;
    // Toolkit button delivered with the press of each held GLFW button, so that its release
    // removes that button even if Control or Alt changed in between.
    std::map<int, int> heldButtonValues;
};
