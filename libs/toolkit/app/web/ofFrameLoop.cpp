#include "ofFrameLoop.h"

#include <emscripten.h>

#include <cstdio>

namespace {

struct Loop {
    std::function<bool()> frame;
    std::function<int()> end;
};

void runFrame(void* argument) {
    Loop& loop = *static_cast<Loop*>(argument);
    if (loop.frame()) return;
    emscripten_cancel_main_loop();
    const int status = loop.end();
    std::fflush(nullptr);
    emscripten_force_exit(status);  // the page learns the status from the module's onExit
}

}  // namespace

// The loop lives on the heap: leaving for the page unwinds the stack of every caller.
void ofRunFrameLoop(std::function<bool()> frame, std::function<int()> end) {
    Loop* loop = new Loop{std::move(frame), std::move(end)};
    // At the page's frame rate (0), and never back to the caller (1).
    emscripten_set_main_loop_arg(runFrame, loop, 0, 1);
}
