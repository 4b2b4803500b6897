// Frame pacing and rate measurement, the input state, and the notify functions that turn window
// callbacks into toolkit events. Depends on the clock (ofClock), the current renderer (its per-frame
// update, and whether there is one to draw with) and, for Escape, the window.
#include "ofEvents.h"

#include "ofAppBaseWindow.h"
#include "ofAppRunner.h"
#include "ofBaseRenderer.h"
#include "ofClock.h"
#include "ofGraphics.h"

#include <set>
#include <utility>

namespace {

// Frame state.
uint64_t nFrameCount = 0;          // frames drawn so far (64-bit: never overflows in practice)
bool bFrameRateSet = false;        // a target frame rate is in force
float targetRate = 0;              // requested frames per second
uint64_t microsForFrame = 0;       // target frame period, microseconds
uint64_t prevMicrosForFPS = 0;     // clock reading that paces the next frame
uint64_t timeThen = 0;             // clock reading of the previous update
uint64_t lastFrameTime = 0;        // microseconds between the last two updates
uint64_t oneSec = 0;               // start of the current rate-measuring window
int nFramesForFPS = 0;             // updates counted in that window
float fps = 60.0f;                 // measured frame rate

// Input state.
int currentMouseX = 0, currentMouseY = 0;
int previousMouseX = 0, previousMouseY = 0;
std::set<int> pressedMouseButtons;  // toolkit button numbers held down
std::set<int> pressedKeys;          // toolkit key values held down
bool bEscQuits = true;

// One argument object per event kind, rewritten before each notification.
ofEventArgs voidEventArgs;

// `mouseEventArgs` is the calling notify function's own argument object: a move never sees the
// button of another kind of mouse event.
void notifyMouse(ofEvent<ofMouseEventArgs>& event, ofMouseEventArgs& mouseEventArgs, int type, int x, int y,
                 int button) {
    previousMouseX = currentMouseX;
    previousMouseY = currentMouseY;
    currentMouseX = x;
    currentMouseY = y;
    if (type == ofMouseEventArgs::Pressed) {
        pressedMouseButtons.insert(button);
    } else if (type == ofMouseEventArgs::Released) {
        pressedMouseButtons.erase(button);
    }
    mouseEventArgs.x = float(x);
    mouseEventArgs.y = float(y);
    mouseEventArgs.type = type;
    if (type != ofMouseEventArgs::Moved) {  // a move carries no button
        mouseEventArgs.button = button;
    }
    event.notify(mouseEventArgs);
}

ofKeyEventArgs& keyEventArgs() {
    static ofKeyEventArgs args;
    return args;
}

void notifyKey(ofEvent<ofKeyEventArgs>& event, bool pressed, int key, int keycode, int scancode,
               int codepoint) {
    ofKeyEventArgs& args = keyEventArgs();
    args.keycode = keycode;
    args.scancode = scancode;
    args.codepoint = unsigned(codepoint);
    const int generic = ofGenericModifierKey(key);
    if (generic != 0) {
        if (pressed) {
            pressedKeys.insert(generic);
        } else {
            pressedKeys.erase(generic);
        }
        args.key = generic;
        event.notify(args);
    }
    if (pressed) {
        pressedKeys.insert(key);
    } else {
        pressedKeys.erase(key);
    }
    args.key = key;
    event.notify(args);
}

}  // namespace

int ofGenericModifierKey(int key) {
    switch (key) {
        case OF_KEY_LEFT_CONTROL:
        case OF_KEY_RIGHT_CONTROL:
            return OF_KEY_CONTROL;
        case OF_KEY_LEFT_SHIFT:
        case OF_KEY_RIGHT_SHIFT:
            return OF_KEY_SHIFT;
        case OF_KEY_LEFT_ALT:
        case OF_KEY_RIGHT_ALT:
            return OF_KEY_ALT;
        case OF_KEY_LEFT_SUPER:
        case OF_KEY_RIGHT_SUPER:
            return OF_KEY_SUPER;
        default:
            return 0;
    }
}

ofCoreEvents& ofEvents() {
    // Deliberately leaked: global objects unregister in their destructors at process exit.
    static ofCoreEvents* events = new ofCoreEvents;
    return *events;
}

void ofNotifySetup() {
    ofEvents().setup.notify(voidEventArgs);
}

void ofNotifyUpdate() {
    // Pacing: sleep out the rest of the period measured from the previous pacing point. The first
    // frame is not paced, and an overrun frame is not made up.
    uint64_t now = ofGetElapsedTimeMicros();
    if (nFrameCount != 0 && bFrameRateSet) {
        const uint64_t diff = now - prevMicrosForFPS;
        prevMicrosForFPS = now;
        if (diff < microsForFrame) {
            const uint64_t wait = microsForFrame - diff;
            prevMicrosForFPS += wait;
            ofSleepMicros(wait);
        }
    } else {
        prevMicrosForFPS = now;
    }

    // Rate measurement: an exponential average within each one-second window, restarted with the
    // window's plain average once a second has passed.
    now = ofGetElapsedTimeMicros();
    if (nFrameCount != 0) {
        const uint64_t elapsed = now - oneSec;
        if (elapsed < 1000000) {
            if (elapsed > 0) {
                fps = float(double(nFramesForFPS) / (double(elapsed) * 0.000001) * 0.01 + double(fps) * 0.99);
            }
        } else {
            fps = float(double(nFramesForFPS) / (double(elapsed) * 0.000001));
            oneSec = now;
            nFramesForFPS = 0;
        }
        nFramesForFPS += 1;
        lastFrameTime = now - timeThen;
        timeThen = now;
    } else {
        timeThen = now;
        if (bFrameRateSet) {
            fps = targetRate;
        }
    }

    if (ofGetCurrentRenderer()) {
        ofGetCurrentRenderer()->update();
    }
    ofEvents().update.notify(voidEventArgs);
}

void ofNotifyDraw() {
    if (ofGetCurrentRenderer()) {
        ofEvents().draw.notify(voidEventArgs);
    }
    nFrameCount += 1;
}

void ofNotifyExit() {
    ofEvents().exit.notify(voidEventArgs);
}

void ofNotifyMouseRests(int x, int y) {
    previousMouseX = currentMouseX = x;
    previousMouseY = currentMouseY = y;
}

void ofNotifyMouseMoved(int x, int y) {
    static ofMouseEventArgs mouseEventArgs;
    notifyMouse(ofEvents().mouseMoved, mouseEventArgs, ofMouseEventArgs::Moved, x, y, 0);
}

void ofNotifyMouseDragged(int x, int y, int button) {
    static ofMouseEventArgs mouseEventArgs;
    notifyMouse(ofEvents().mouseDragged, mouseEventArgs, ofMouseEventArgs::Dragged, x, y, button);
}

void ofNotifyMousePressed(int x, int y, int button) {
    static ofMouseEventArgs mouseEventArgs;
    notifyMouse(ofEvents().mousePressed, mouseEventArgs, ofMouseEventArgs::Pressed, x, y, button);
}

void ofNotifyMouseReleased(int x, int y, int button) {
    static ofMouseEventArgs mouseEventArgs;
    notifyMouse(ofEvents().mouseReleased, mouseEventArgs, ofMouseEventArgs::Released, x, y, button);
}

void ofNotifyKeyPressed(int key, int keycode, int scancode, int codepoint) {
    notifyKey(ofEvents().keyPressed, true, key, keycode, scancode, codepoint);
    if (key == OF_KEY_ESC && bEscQuits && ofGetWindowPtr() != nullptr) {
        ofGetWindowPtr()->windowShouldClose();
    }
}

void ofNotifyKeyReleased(int key, int keycode, int scancode, int codepoint) {
    notifyKey(ofEvents().keyReleased, false, key, keycode, scancode, codepoint);
}

void ofNotifyWindowResized(int width, int height) {
    static ofResizeEventArgs resizeEventArgs;
    resizeEventArgs.width = width;
    resizeEventArgs.height = height;
    ofEvents().windowResized.notify(resizeEventArgs);
}

void ofNotifyDragEvent(ofDragInfo info) {
    static ofDragInfo dragInfo;
    dragInfo = std::move(info);
    ofEvents().dragged.notify(dragInfo);
}

void ofSetFrameRate(int rate) {
    if (rate == 0) {
        bFrameRateSet = false;
        return;
    }
    bFrameRateSet = true;
    targetRate = float(rate);
    // A negative period has no unsigned value (the conversion would be undefined and, in
    // practice, an endless sleep): a negative rate paces nothing.
    microsForFrame = rate > 0 ? uint64_t(1000000.0 / double(targetRate)) : 0;
}

float ofGetTargetFrameRate() {
    return targetRate;
}

float ofGetFrameRate() {
    return fps;
}

uint64_t ofGetFrameNum() {
    return nFrameCount;
}

uint64_t ofGetLastFrameTimeMicros() {
    return lastFrameTime;
}

int ofGetMouseX() {
    return currentMouseX;
}

int ofGetMouseY() {
    return currentMouseY;
}

int ofGetPreviousMouseX() {
    return previousMouseX;
}

int ofGetPreviousMouseY() {
    return previousMouseY;
}

bool ofGetMousePressed(int button) {
    if (button == -1) {
        return !pressedMouseButtons.empty();
    }
    return pressedMouseButtons.count(button) != 0;
}

bool ofGetKeyPressed(int key) {
    if (key == -1) {
        return !pressedKeys.empty();
    }
    return pressedKeys.count(key) != 0;
}

void ofSetEscapeQuitsApp(bool quits) {
    bEscQuits = quits;
}

void ofResetEventStateForTesting() {
    nFrameCount = 0;
    bFrameRateSet = false;
    targetRate = 0;
    microsForFrame = 0;
    prevMicrosForFPS = 0;
    timeThen = 0;
    lastFrameTime = 0;
    oneSec = 0;
    nFramesForFPS = 0;
    fps = 60.0f;
    currentMouseX = currentMouseY = 0;
    previousMouseX = previousMouseY = 0;
    pressedMouseButtons.clear();
    pressedKeys.clear();
    bEscQuits = true;
}
