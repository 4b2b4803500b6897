// The tables read and the scene's records built on a thread of their own, started before the
// window opens, so that opening the window and building its shaders take no time of their own.
//
// The loading touches no OpenGL and nothing that the main thread uses until finish() returns
// true: the records, theMesh, the counters and the scene blocks are the loading's alone until
// then. What it prints is held back until finish(), so that a run that never gets as far as
// set-up (no window) prints none of it, and then comes out in its order.
#pragma once

#include "ofLog.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class BackgroundLoad {
public:
    // Starts loadScene(). Bare table names resolve against the working directory as it is now, so
    // enter the folder they are meant to resolve from first.
    BackgroundLoad();
    // Asks the loading to stop and waits for it; what it held is dropped unless finish() printed
    // it. A program that is ending does not come here (the loading may be blocked in a read).
    ~BackgroundLoad();
    BackgroundLoad(const BackgroundLoad&) = delete;
    BackgroundLoad& operator=(const BackgroundLoad&) = delete;

    // Prints what the loading has held so far and lets the rest through as it comes, then waits
    // for the loading to end: true. Once only. When the program is asked to end first (a signal,
    // ofExitRequested) it asks the loading to stop and returns false at once, without waiting:
    // the state is then unfinished and still the loading's, and the loading may never end.
    bool finish();

    // finish() returned true: nothing of the loading runs any more.
    bool joined() const { return !loading.joinable(); }

    // Asks the loading to stop at its next piece, row or system.
    void stop() { stopping = true; }

private:
    ofHeldOutput held;
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    std::condition_variable changed;
    bool ended = false;
    std::thread loading;  // last: starts once everything above is set
};
