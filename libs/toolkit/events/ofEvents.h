// The toolkit's event block and the input/frame state that the window feeds.
//
// All input reaches the application through the ofNotify* functions below: the GLFW window calls
// them from its callbacks, they update the shared state (pointer position, held buttons and keys,
// frame count and rate) and then notify the matching ofCoreEvents member, whose listeners (the
// application at priority 100, the orbit camera at 200, ...) run in priority order.
//
// Everything here runs on the main thread; only the listener lists are locked (see ofEvent.h).
#pragma once

#include "ofEvent.h"
#include "ofVec2f.h"

#include <cstdint>
#include <string>
#include <vector>

// Toolkit key values for the keys that do not produce a character.
enum ofKey {
    OF_KEY_TAB = 9,
    OF_KEY_RETURN = 13,
    OF_KEY_ESC = 27,

    OF_KEY_F1 = 257,  // ... OF_KEY_F1 + 11 is F12

    OF_KEY_LEFT = 356,
    OF_KEY_UP = 357,
    OF_KEY_RIGHT = 358,
    OF_KEY_DOWN = 359,
    OF_KEY_PAGE_UP = 360,
    OF_KEY_PAGE_DOWN = 361,
    OF_KEY_HOME = 362,
    OF_KEY_END = 363,
    OF_KEY_INSERT = 364,

    // Modifiers: the generic value, and left = generic + 1, right = generic + 2.
    OF_KEY_CONTROL = 768,
    OF_KEY_LEFT_CONTROL = 769,
    OF_KEY_RIGHT_CONTROL = 770,
    OF_KEY_ALT = 1280,
    OF_KEY_LEFT_ALT = 1281,
    OF_KEY_RIGHT_ALT = 1282,
    OF_KEY_SHIFT = 2304,
    OF_KEY_LEFT_SHIFT = 2305,
    OF_KEY_RIGHT_SHIFT = 2306,
    OF_KEY_SUPER = 4352,
    OF_KEY_LEFT_SUPER = 4353,
    OF_KEY_RIGHT_SUPER = 4354
};

// Toolkit mouse button numbers.
enum ofMouseButton { OF_MOUSE_BUTTON_LEFT = 0, OF_MOUSE_BUTTON_MIDDLE = 1, OF_MOUSE_BUTTON_RIGHT = 2 };

// The generic modifier value (768, 1280, 2304, 4352) for a left or right modifier key, else 0.
int ofGenericModifierKey(int key);

// Event arguments -------------------------------------------------------------------------------

struct ofEventArgs {};

struct ofEntryEventArgs {
    int state = 0;
};

struct ofMouseEventArgs {
    enum Type { Pressed = 0, Moved = 1, Released = 2, Dragged = 3 };
    float x = 0;     // framebuffer pixels from the window's left edge
    float y = 0;     // framebuffer pixels from the window's top edge, growing downwards
    int type = Pressed;
    int button = 0;  // toolkit button number; not rewritten for moves
};

struct ofKeyEventArgs {
    int key = 0;             // toolkit key value (the code point for character keys)
    int keycode = 0;         // GLFW key code
    int scancode = 0;        // platform scancode
    unsigned codepoint = 0;  // Unicode code point of the key's character, 0 if none
};

struct ofResizeEventArgs {
    int width = 0;   // framebuffer pixels
    int height = 0;  // framebuffer pixels
};

struct ofMessage {
    std::string message;
};

struct ofDragInfo {
    std::vector<std::string> files;
    ofVec2f position;  // pointer position when the files were dropped
};

// The event block -----------------------------------------------------------------------------

class ofCoreEvents {
public:
    ofEvent<ofEventArgs> setup;
    ofEvent<ofEventArgs> update;
    ofEvent<ofEventArgs> draw;
    ofEvent<ofEventArgs> exit;

    ofEvent<ofEntryEventArgs> windowEntry;
    ofEvent<ofResizeEventArgs> windowResized;

    ofEvent<ofKeyEventArgs> keyPressed;
    ofEvent<ofKeyEventArgs> keyReleased;

    ofEvent<ofMouseEventArgs> mouseMoved;
    ofEvent<ofMouseEventArgs> mouseDragged;
    ofEvent<ofMouseEventArgs> mousePressed;
    ofEvent<ofMouseEventArgs> mouseReleased;

    ofEvent<ofMessage> messageReceived;
    ofEvent<ofDragInfo> dragged;
};

// The one event block, created on first use (also from global constructors) and never destroyed,
// so listeners may unregister from destructors that run at process exit.
ofCoreEvents& ofEvents();

// Notify functions (called by the window) ------------------------------------------------------

void ofNotifySetup();
// Paces the loop to the target frame rate, measures the rate, lets the current renderer update,
// then notifies update.
void ofNotifyUpdate();
// Notifies draw (only while a renderer is current, as drawing needs one), then counts the frame.
void ofNotifyDraw();
void ofNotifyExit();

void ofNotifyMouseMoved(int x, int y);
void ofNotifyMouseDragged(int x, int y, int button);
void ofNotifyMousePressed(int x, int y, int button);
void ofNotifyMouseReleased(int x, int y, int button);
// The pointer is at (x, y) without having moved (the window opened or moved under it): the
// position the next press takes, with no event and no motion from the last one.
void ofNotifyMouseRests(int x, int y);

// A left or right modifier is first notified (and held) as its generic value.
// Escape closes the window when ofSetEscapeQuitsApp is on (the default).
void ofNotifyKeyPressed(int key, int keycode = -1, int scancode = -1, int codepoint = -1);
void ofNotifyKeyReleased(int key, int keycode = -1, int scancode = -1, int codepoint = -1);

void ofNotifyWindowResized(int width, int height);
void ofNotifyDragEvent(ofDragInfo info);

// Frame state ---------------------------------------------------------------------------------

// A positive rate paces the loop to that many frames per second; 0 turns pacing off; a negative
// rate is in force but paces nothing.
void ofSetFrameRate(int targetRate);
float ofGetTargetFrameRate();
// Measured frames per second (an exponential average, reset once per second).
float ofGetFrameRate();
// Frames drawn so far.
uint64_t ofGetFrameNum();
// Microseconds between the starts of the last two updates.
uint64_t ofGetLastFrameTimeMicros();

// Input state ---------------------------------------------------------------------------------

int ofGetMouseX();
int ofGetMouseY();
int ofGetPreviousMouseX();
int ofGetPreviousMouseY();
// -1: whether any button is held; otherwise whether that toolkit button is held.
bool ofGetMousePressed(int button = -1);
// -1: whether any key is held; otherwise whether that toolkit key value is held.
bool ofGetKeyPressed(int key = -1);

void ofSetEscapeQuitsApp(bool quits);

// Puts the frame counters, pacing, rate measurement and input state back to their start values
// (listeners stay registered). For tests that drive the notify functions directly.
void ofResetEventStateForTesting();
