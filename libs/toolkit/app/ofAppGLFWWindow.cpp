// The GLFW window and the frame loop. Depends on GLFW, the event block (ofEvents) and the
// programmable renderer's frame bracket (startRender/finishRender, background clear, screen set-up).
#include "ofAppGLFWWindow.h"

#include "ofAppRunner.h"
#include "ofBaseApp.h"
#include "ofEvents.h"
#include "ofFrameLoop.h"
#include "ofGLProgrammableRenderer.h"
#include "ofGraphics.h"
#include "ofLog.h"

#include <GL/glew.h>  // Required for: glFlush(); must precede GLFW's header
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <Poco/UTF8Encoding.h>

#include <cstring>
#include <string>
#include <vector>

GLFWwindow* ofAppGLFWWindow::windowP = nullptr;
ofAppGLFWWindow* ofAppGLFWWindow::instance = nullptr;
ofBaseApp* ofAppGLFWWindow::ofAppPtr = nullptr;

namespace {

// The code point of a UTF-8 text's first character, 0 for empty or malformed text.
unsigned firstCodepoint(const char* text) {
    if (text == nullptr || text[0] == '\0') {
        return 0;
    }
    static const Poco::UTF8Encoding utf8;
    const int codepoint = utf8.queryConvert(reinterpret_cast<const unsigned char*>(text), int(std::strlen(text)));
    return codepoint > 0 ? unsigned(codepoint) : 0;
}

// The character an ordinary key produces: the key's name in the current keyboard layout (its
// unshifted character), upper-cased for letters when Shift is held. 0 for keys without one.
unsigned keyCodepoint(int key, int scancode, int mods) {
    if (key == GLFW_KEY_SPACE) {
        return ' ';  // GLFW gives the space bar no name
    }
    unsigned cp = firstCodepoint(glfwGetKeyName(key, scancode));
    if ((mods & GLFW_MOD_SHIFT) && cp >= 'a' && cp <= 'z') {
        cp = cp - 'a' + 'A';
    }
    return cp;
}

}  // namespace

ofAppGLFWWindow::ofAppGLFWWindow() {
    instance = this;
    glfwSetErrorCallback(error_cb);
}

ofAppGLFWWindow::~ofAppGLFWWindow() {
    if (instance == this) {
        instance = nullptr;
    }
}

void ofAppGLFWWindow::setOpenGLVersion(int major, int minor) {
    glMajorVersion = major;
    glMinorVersion = minor;
}

void ofAppGLFWWindow::setupOpenGL(int w, int h, int mode) {
    requestedWidth = w;
    requestedHeight = h;

    if (!glfwInit()) {
        ofLogError("ofAppGLFWWindow") << "couldn't init GLFW";
        return;
    }

    glfwWindowHint(GLFW_RED_BITS, redBits);
    glfwWindowHint(GLFW_GREEN_BITS, greenBits);
    glfwWindowHint(GLFW_BLUE_BITS, blueBits);
    glfwWindowHint(GLFW_ALPHA_BITS, alphaBits);
    glfwWindowHint(GLFW_DEPTH_BITS, depthBits);
    glfwWindowHint(GLFW_STENCIL_BITS, stencilBits);
    glfwWindowHint(GLFW_SAMPLES, numSamples);
    if (glMajorVersion != -1 && glMinorVersion != -1) {
        glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, glMajorVersion);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, glMinorVersion);
        if (glMajorVersion >= 3) {
            glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
            glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
        }
    }

    if (mode == OF_GAME_MODE) {
        int count = 0;
        GLFWmonitor** monitors = glfwGetMonitors(&count);
        if (count > 0) {
            windowP = glfwCreateWindow(w, h, "", monitors[0], nullptr);
        } else {
            ofLogError("ofAppGLFWWindow") << "couldn't find any monitors";
            return;
        }
    } else {
        windowP = glfwCreateWindow(w, h, "", nullptr, nullptr);
    }
    if (windowP == nullptr) {
        ofLogError("ofAppGLFWWindow") << "couldn't create GLFW window";
        ofLogError("ofAppGLFWWindow") << "couldn't create window";
        return;
    }
    if (mode == OF_FULLSCREEN) {
        setFullscreen(true);
    }

    screenMode = mode;
    requestedHeight = requestedHeight < 1 ? 1 : requestedHeight;
    glfwGetWindowSize(windowP, &requestedWidth, &requestedHeight);
    glfwMakeContextCurrent(windowP);

    glfwGetWindowSize(windowP, &windowWidth, &windowHeight);
    int framebufferWidth = 0, framebufferHeight = 0;
    glfwGetFramebufferSize(windowP, &framebufferWidth, &framebufferHeight);
    if (framebufferWidth != windowWidth && windowWidth > 0) {
        pixelScale = framebufferWidth / windowWidth;
        if (pixelScale < 1) {
            pixelScale = 1;  // a framebuffer smaller than the window would give a scale of 0
        }
        if (screenMode == OF_WINDOW) {
            setWindowShape(windowWidth, windowHeight);
        }
    }

    if (!ofGLReadyCallback()) {
        // Every GL call would go through an entry point never loaded: end as a window that could
        // not be made does, with no frame loop.
        glfwDestroyWindow(windowP);
        windowP = nullptr;
    }
}

void ofAppGLFWWindow::initializeWindow() {
    if (windowP == nullptr) {
        return;
    }
    glfwSetMouseButtonCallback(windowP, mouse_cb);
    glfwSetCursorPosCallback(windowP, motion_cb);
    glfwSetKeyCallback(windowP, keyboard_cb);
    glfwSetWindowSizeCallback(windowP, resize_cb);
    glfwSetWindowPosCallback(windowP, position_cb);
    glfwSetCursorEnterCallback(windowP, enter_cb);
    glfwSetWindowCloseCallback(windowP, exit_cb);
    glfwSetScrollCallback(windowP, scroll_cb);
    glfwSetDropCallback(windowP, drop_cb);
}

void ofAppGLFWWindow::runAppViaInfiniteLoop(ofBaseApp* app) {
    ofAppPtr = app;
    if (windowP == nullptr) {
        // No window could be made: there is no frame loop to run.
        return;
    }
    glfwMakeContextCurrent(windowP);
    // The window opened under the pointer, which reports no motion until it moves.
    readRestingPointer();
    // A signal during start-up ends the program before a long set-up begins.
    ofProcessPendingSignal();
    ofRunFrameLoop([this, app, setUp = false]() mutable { return runFrame(app, setUp); },
                   [app] {
                       glfwDestroyWindow(windowP);
                       windowP = nullptr;
                       glfwTerminate();
                       return app ? app->exitStatus() : 0;
                   });
}

// One turn of the frame loop: false once the window is to close. Before set-up, the
// application's preparation steps, one per turn, then set-up.
bool ofAppGLFWWindow::runFrame(ofBaseApp* app, bool& setUp) {
    if (!setUp) {
        if (glfwWindowShouldClose(windowP)) return false;
        if (app && !app->prepare()) {
            glfwPollEvents();
            return true;
        }
        ofNotifySetup();
        setUp = true;
    }
    ofProcessPendingSignal();
    if (glfwWindowShouldClose(windowP)) {
        return false;
    }
    if (!isShown()) {
        waitWhileHidden();
        return true;
    }
    ofNotifyUpdate();
    display();
    return true;
}

bool ofAppGLFWWindow::isShown() const {
    return glfwGetWindowAttrib(windowP, GLFW_VISIBLE) && !glfwGetWindowAttrib(windowP, GLFW_ICONIFIED);
}

void ofAppGLFWWindow::waitWhileHidden() {
    // A frame nobody sees is not drawn: sleep until an event comes (the window shown again,
    // input, a close). A termination signal caught on the main thread cuts the wait short; one
    // caught on another thread is seen when the wait times out.
    constexpr double longestWaitSeconds = 0.1;
    glfwWaitEventsTimeout(longestWaitSeconds);
}

void ofAppGLFWWindow::display() {
    std::shared_ptr<ofGLProgrammableRenderer> renderer = ofGetGLProgrammableRenderer();
    if (renderer) {
        renderer->startRender();
    }
    ofViewport(0, 0, -1, -1, ofIsVFlipped());

    const auto clearToBackground = [] {
        const float* bg = ofBgColorPtr();
        ofClear(bg[0] * 255, bg[1] * 255, bg[2] * 255, bg[3] * 255);
    };
    const bool bClearAuto = ofbClearBg();
    if (bClearAuto) {
        clearToBackground();
    }

    if (setupScreenEnabled) {
        ofSetupScreen();
    }

    ofNotifyDraw();

    if (!bClearAuto && framesSinceResize <= 2) {
        // A resized window shows no stale content in its first frames.
        clearToBackground();
    }

    if (doubleBuffered) {
        glfwSwapBuffers(windowP);
    } else {
        glFlush();
    }

    if (renderer) {
        renderer->finishRender();
    }
    framesSinceResize += 1;

    glfwPollEvents();
}

void ofAppGLFWWindow::windowShouldClose() {
    if (windowP != nullptr) {
        glfwSetWindowShouldClose(windowP, GLFW_TRUE);
    }
}

void ofAppGLFWWindow::hideCursor() {
    if (windowP != nullptr) {
        glfwSetInputMode(windowP, GLFW_CURSOR, GLFW_CURSOR_HIDDEN);
    }
}

void ofAppGLFWWindow::showCursor() {
    if (windowP != nullptr) {
        glfwSetInputMode(windowP, GLFW_CURSOR, GLFW_CURSOR_NORMAL);
    }
}

void ofAppGLFWWindow::setWindowPosition(int x, int y) {
    if (windowP != nullptr) {
        glfwSetWindowPos(windowP, x / pixelScale, y / pixelScale);
    }
}

void ofAppGLFWWindow::setWindowShape(int w, int h) {
    if (windowP != nullptr) {
        glfwSetWindowSize(windowP, w / pixelScale, h / pixelScale);
    }
    requestedWidth = w;
    requestedHeight = h;
}

ofVec3f ofAppGLFWWindow::getWindowPosition() {
    int x = 0, y = 0;
    if (windowP != nullptr) {
        glfwGetWindowPos(windowP, &x, &y);
    }
    return ofVec3f(float(x * pixelScale), float(y * pixelScale), 0);
}

ofVec3f ofAppGLFWWindow::getWindowSize() {
    if (windowP != nullptr) {
        glfwGetWindowSize(windowP, &windowWidth, &windowHeight);
    }
    return ofVec3f(float(windowWidth * pixelScale), float(windowHeight * pixelScale), 0);
}

ofVec3f ofAppGLFWWindow::getScreenSize() {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    if (monitor == nullptr) {
        return ofVec3f();
    }
    const GLFWvidmode* mode = glfwGetVideoMode(monitor);
    if (mode == nullptr) {
        return ofVec3f();
    }
    return ofVec3f(float(mode->width * pixelScale), float(mode->height * pixelScale), 0);
}

void ofAppGLFWWindow::setOrientation(ofOrientation o) {
    orientation = o;
}

ofOrientation ofAppGLFWWindow::getOrientation() {
    return orientation;
}

int ofAppGLFWWindow::getWidth() {
    if (screenMode == OF_GAME_MODE) {
        return int(getScreenSize().x);
    }
    return windowWidth * pixelScale;
}

int ofAppGLFWWindow::getHeight() {
    if (screenMode == OF_GAME_MODE) {
        return int(getScreenSize().y);
    }
    return windowHeight * pixelScale;
}

void ofAppGLFWWindow::setWindowTitle(const std::string& title) {
    if (windowP != nullptr) {
        glfwSetWindowTitle(windowP, title.c_str());
    }
}

int ofAppGLFWWindow::getWindowMode() {
    return screenMode;
}

void ofAppGLFWWindow::setFullscreen(bool fullscreen) {
    if (windowP == nullptr) {
        return;
    }
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    if (fullscreen && monitor != nullptr) {
        const GLFWvidmode* mode = glfwGetVideoMode(monitor);
        glfwSetWindowMonitor(windowP, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
        screenMode = OF_FULLSCREEN;
    } else if (!fullscreen) {
        glfwSetWindowMonitor(windowP, nullptr, 0, 0, requestedWidth / pixelScale,
                             requestedHeight / pixelScale, GLFW_DONT_CARE);
        screenMode = OF_WINDOW;
    }
}

void ofAppGLFWWindow::toggleFullscreen() {
    if (screenMode == OF_GAME_MODE) {
        return;
    }
    setFullscreen(screenMode != OF_FULLSCREEN);
}

void ofAppGLFWWindow::enableSetupScreen() {
    setupScreenEnabled = true;
}

void ofAppGLFWWindow::disableSetupScreen() {
    setupScreenEnabled = false;
}

void ofAppGLFWWindow::setVerticalSync(bool enabled) {
    glfwSwapInterval(enabled ? 1 : 0);
}

void* ofAppGLFWWindow::getNativeContext() {
    return windowP;
}

void* ofAppGLFWWindow::getNativeWindow() {
    return windowP;
}

// Translation -----------------------------------------------------------------------------------

int ofAppGLFWWindow::toolkitKey(int glfwKey, unsigned codepoint) {
    switch (glfwKey) {
        case GLFW_KEY_ESCAPE: return OF_KEY_ESC;
        case GLFW_KEY_ENTER:
        case GLFW_KEY_KP_ENTER: return OF_KEY_RETURN;
        case GLFW_KEY_TAB: return OF_KEY_TAB;
        // Backspace as 127 and Delete as 8: the values the toolkit has always delivered.
        case GLFW_KEY_BACKSPACE: return 127;
        case GLFW_KEY_DELETE: return 8;
        case GLFW_KEY_INSERT: return OF_KEY_INSERT;
        case GLFW_KEY_RIGHT: return OF_KEY_RIGHT;
        case GLFW_KEY_LEFT: return OF_KEY_LEFT;
        case GLFW_KEY_DOWN: return OF_KEY_DOWN;
        case GLFW_KEY_UP: return OF_KEY_UP;
        case GLFW_KEY_PAGE_UP: return OF_KEY_PAGE_UP;
        case GLFW_KEY_PAGE_DOWN: return OF_KEY_PAGE_DOWN;
        case GLFW_KEY_HOME: return OF_KEY_HOME;
        case GLFW_KEY_END: return OF_KEY_END;
        case GLFW_KEY_LEFT_SHIFT: return OF_KEY_LEFT_SHIFT;
        case GLFW_KEY_RIGHT_SHIFT: return OF_KEY_RIGHT_SHIFT;
        case GLFW_KEY_LEFT_CONTROL: return OF_KEY_LEFT_CONTROL;
        case GLFW_KEY_RIGHT_CONTROL: return OF_KEY_RIGHT_CONTROL;
        case GLFW_KEY_LEFT_ALT: return OF_KEY_LEFT_ALT;
        case GLFW_KEY_RIGHT_ALT: return OF_KEY_RIGHT_ALT;
        case GLFW_KEY_LEFT_SUPER: return OF_KEY_LEFT_SUPER;
        case GLFW_KEY_RIGHT_SUPER: return OF_KEY_RIGHT_SUPER;
        default: break;
    }
    if (glfwKey >= GLFW_KEY_F1 && glfwKey <= GLFW_KEY_F12) {
        return OF_KEY_F1 + (glfwKey - GLFW_KEY_F1);
    }
    return int(codepoint);
}

int ofAppGLFWWindow::toolkitMouseButton(int glfwButton) {
    if (glfwButton == GLFW_MOUSE_BUTTON_LEFT) {
        // Control-click and Alt-click stand in for the buttons a one-button mouse lacks.
        if (ofGetKeyPressed(OF_KEY_CONTROL)) {
            glfwButton = GLFW_MOUSE_BUTTON_RIGHT;
        } else if (ofGetKeyPressed(OF_KEY_ALT)) {
            glfwButton = GLFW_MOUSE_BUTTON_MIDDLE;
        }
    }
    switch (glfwButton) {
        case GLFW_MOUSE_BUTTON_LEFT: return OF_MOUSE_BUTTON_LEFT;
        case GLFW_MOUSE_BUTTON_RIGHT: return OF_MOUSE_BUTTON_RIGHT;
        case GLFW_MOUSE_BUTTON_MIDDLE: return OF_MOUSE_BUTTON_MIDDLE;
        default: return glfwButton;
    }
}

// Callbacks -------------------------------------------------------------------------------------

void ofAppGLFWWindow::error_cb(int errorCode, const char* description) {
    ofLogError("ofAppGLFWWindow") << errorCode << ": " << (description ? description : "");
}

void ofAppGLFWWindow::mouse_cb(GLFWwindow*, int glfwButton, int action, int) {
    if (instance == nullptr) {
        return;
    }
    // The release reports the button its press did: Control or Alt may have changed since.
    std::map<int, int>& held = instance->heldButtonValues;
    int button = 0;
    const auto stored = held.find(glfwButton);
    if (stored != held.end()) {
        button = stored->second;
        if (action == GLFW_RELEASE) {
            held.erase(stored);
        }
    } else {
        button = toolkitMouseButton(glfwButton);
        if (action == GLFW_PRESS) {
            held[glfwButton] = button;
        }
    }
    // The last reported position, not the pointer now: a press followed by motion before this
    // batch of events is handled happened where the motion started.
    const int px = ofGetMouseX(), py = ofGetMouseY();
    if (action == GLFW_PRESS) {
        ofNotifyMousePressed(px, py, button);
        instance->mouseButtonHeld = true;
    } else if (action == GLFW_RELEASE) {
        ofNotifyMouseReleased(px, py, button);
        instance->mouseButtonHeld = false;
    }
    instance->lastMouseButton = button;
}

int ofAppGLFWWindow::toFramebufferPixels(double screenCoordinate) const {
    return int(screenCoordinate * pixelScale);
}

void ofAppGLFWWindow::readRestingPointer() {
    if (windowP == nullptr) {
        return;
    }
    double x = 0, y = 0;
    glfwGetCursorPos(windowP, &x, &y);
    ofNotifyMouseRests(toFramebufferPixels(x), toFramebufferPixels(y));
}

void ofAppGLFWWindow::position_cb(GLFWwindow*, int, int) {
    if (instance != nullptr) {
        instance->readRestingPointer();
    }
}

void ofAppGLFWWindow::enter_cb(GLFWwindow*, int entered) {
    if (instance != nullptr && entered) {
        instance->readRestingPointer();
    }
}

void ofAppGLFWWindow::motion_cb(GLFWwindow*, double x, double y) {
    if (instance == nullptr) {
        return;
    }
    const int px = instance->toFramebufferPixels(x);
    const int py = instance->toFramebufferPixels(y);
    if (instance->mouseButtonHeld) {
        ofNotifyMouseDragged(px, py, instance->lastMouseButton);
    } else {
        ofNotifyMouseMoved(px, py);
    }
}

void ofAppGLFWWindow::keyboard_cb(GLFWwindow*, int key, int scancode, int action, int mods) {
    const bool ordinary = toolkitKey(key, 0) == 0;
    keyInput(key, scancode, action, ordinary ? keyCodepoint(key, scancode, mods) : 0);
}

void ofAppGLFWWindow::keyInput(int key, int scancode, int action, unsigned codepoint) {
    if (instance == nullptr) {
        return;
    }
    const int fixed = toolkitKey(key, 0);
    const bool ordinary = fixed == 0;
    // Keyed by scancode: keys GLFW does not know all share the key code -1.
    std::map<int, int>& held = instance->heldKeyValues;
    if (action == GLFW_PRESS || action == GLFW_REPEAT) {
        // A repeat keeps the value of its press, even if Shift changed in between.
        const auto stored = held.find(scancode);
        const int value = stored != held.end() ? stored->second : ordinary ? int(codepoint) : fixed;
        held[scancode] = value;
        ofNotifyKeyPressed(value, key, scancode, ordinary ? value : 0);
    } else if (action == GLFW_RELEASE) {
        int value = ordinary ? int(codepoint) : fixed;
        const auto stored = held.find(scancode);
        if (stored != held.end()) {
            value = stored->second;
            held.erase(stored);
        }
        ofNotifyKeyReleased(value, key, scancode, ordinary ? value : 0);
    }
}

void ofAppGLFWWindow::resize_cb(GLFWwindow*, int w, int h) {
    if (instance == nullptr) {
        return;
    }
    instance->windowWidth = w;
    instance->windowHeight = h;
    instance->readRestingPointer();
    ofNotifyWindowResized(w * instance->pixelScale, h * instance->pixelScale);
    instance->framesSinceResize = 0;
}

void ofAppGLFWWindow::exit_cb(GLFWwindow*) {
    // GLFW has already set its close flag: the loop ends after the current frame.
}

void ofAppGLFWWindow::scroll_cb(GLFWwindow*, double, double) {
    // The toolkit has no scroll event.
}

void ofAppGLFWWindow::drop_cb(GLFWwindow*, int count, const char** paths) {
    ofDragInfo drag;
    drag.position = ofVec2f(float(ofGetMouseX()), float(ofGetMouseY()));
    for (int i = 0; i < count; ++i) {
        drag.files.emplace_back(paths[i]);
    }
    ofNotifyDragEvent(std::move(drag));
}
