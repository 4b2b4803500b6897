// The application runner: creates the one window, owns the application object and runs the
// frame loop; process-wide access to the window; the exit sequence and signal handling.
//
//     int main() {
//         ofSetCurrentRenderer(ofGLProgrammableRenderer::TYPE, false);
//         ofSetupOpenGL(770, 1085, OF_WINDOW);
//         return ofRunApp(new ofApp());  // when the window has closed; the exit sequence
//     }                                   // runs at process exit
#pragma once

#include "ofAppBaseWindow.h"

class ofBaseApp;

// Creates the GLFW window with its OpenGL context (3.2 core when the programmable renderer is
// current) and runs the GL-ready set-up. Call after ofSetCurrentRenderer, before ofRunApp.
void ofSetupOpenGL(int w, int h, int screenMode);

// Takes ownership of `app` and runs the frame loop until the window closes. Returns the status
// for the process to end with: 0 after the frame loop, 1 when there was no window to run it in
// (its creation or the GL set-up failed, as the log says).
int ofRunApp(ofBaseApp* app);

// Loads the OpenGL entry points and applies the renderer's defaults; called once the context
// is current. False (after the error line) when the entry points could not be loaded.
bool ofGLReadyCallback();

// The exit sequence (exit event, listener removal, library shutdown). Registered with atexit by
// ofRunApp; runs at most once.
void ofExitCallback();

// Called by the frame loop before setup and between frames: handles a termination signal noted
// by the signal handler (logs it and closes the window, so the process ends with status 0).
void ofProcessPendingSignal();

// Whether the program has been asked to end by a signal, handled or still pending: for work on
// the main thread that the frame loop cannot interrupt (a long set-up) to give up early.
bool ofExitRequested();

// The one window; nullptr before ofSetupOpenGL.
ofAppBaseWindow* ofGetWindowPtr();
// The application handed to ofRunApp; nullptr before.
ofBaseApp* ofGetAppPtr();

// Framebuffer pixels.
int ofGetWidth();
int ofGetHeight();

void ofHideCursor();
void ofShowCursor();

ofOrientation ofGetOrientation();
// Stores the orientation in the window, then applies it (with vFlip) to the current renderer.
void ofSetOrientation(ofOrientation orientation, bool vFlip);
