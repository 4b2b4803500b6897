/*
 * Runs one undo step when an ending signal arrives, then lets the signal end the process. Holds
 * block those signals, which stay pending until the outermost release.
 */
#include "Interruptions.h"

#include <csignal>

namespace platform {
namespace {

constexpr int handled[] = {SIGINT, SIGTERM, SIGHUP};
void (*undoSteps)() = nullptr;
int holdDepth = 0;
sigset_t beforeHold;

extern "C" void undoAndEnd(int signum) {
    undoSteps();
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigaction(signum, &byDefault, nullptr);
    // The signal is blocked while its handler runs, so this one stays pending and ends the process
    // as the handler returns.
    raise(signum);
}

}  // namespace

void onInterruption(void (*undo)()) {
    if (undoSteps != nullptr) {
        return;
    }
    // Set before any handler is installed, because undoAndEnd calls it unchecked.
    undoSteps = undo;
    for (int signum : handled) {
        struct sigaction current {};
        if (sigaction(signum, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction handler {};
        handler.sa_handler = undoAndEnd;
        sigfillset(&handler.sa_mask);  // no second signal mid-way through the undoing
        sigaction(signum, &handler, nullptr);
    }
}

void holdInterruptions() {
    if (holdDepth++ > 0) {
        return;
    }
    sigset_t set;
    sigemptyset(&set);
    for (int signum : handled) {
        sigaddset(&set, signum);
    }
    // Only the outermost hold saves the mask; a nested one would save the blocked state.
    sigprocmask(SIG_BLOCK, &set, &beforeHold);
}

void releaseInterruptions() {
    if (--holdDepth == 0) {
        sigprocmask(SIG_SETMASK, &beforeHold, nullptr);
    }
}

}  // namespace platform
