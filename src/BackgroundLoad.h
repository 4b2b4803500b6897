// The tables read and the scene's records built on a thread of their own, started before the
// window opens, so that opening the window and building its shaders take no time of their own.
//
// The loading touches no OpenGL and nothing that the main thread uses until finish() returns:
// the records, theMesh, the counters and the scene blocks are the loading's alone until then.
// What it prints is held back until finish(), so that a run that never gets as far as set-up (no
// window) prints none of it, and then comes out in its order.
#pragma once

#include "ofLog.h"

#include <thread>

class BackgroundLoad {
public:
    // Starts loadScene(). Bare table names resolve against the working directory as it is now, so
    // enter the folder they are meant to resolve from first.
    BackgroundLoad();
    // Waits for the loading; what it held is dropped unless finish() printed it.
    ~BackgroundLoad();
    BackgroundLoad(const BackgroundLoad&) = delete;
    BackgroundLoad& operator=(const BackgroundLoad&) = delete;

    // Prints what the loading has held so far and lets the rest through as it comes, then waits
    // for the loading to end. Once only.
    void finish();

private:
    ofHeldOutput held;
    std::thread loading;
};
