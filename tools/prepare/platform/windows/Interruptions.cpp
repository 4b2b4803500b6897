// The console calls its handlers on a thread of its own while the main thread runs on, so a lock
// stands in for blocking signals: the handler takes it before undoing, and keeps it until the
// process has ended.
#include "Interruptions.h"

#include <windows.h>

namespace platform {
namespace {

void (*undoSteps)() = nullptr;
SRWLOCK stepsLock = SRWLOCK_INIT;
int holdDepth = 0;

BOOL WINAPI undoAndEnd(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        AcquireSRWLockExclusive(&stepsLock);
        undoSteps();
        // The status the default handler ends an interrupted console program with.
        ExitProcess(STATUS_CONTROL_C_EXIT);
    default:
        return FALSE;
    }
}

}  // namespace

void onInterruption(void (*undo)()) {
    if (undoSteps != nullptr) {
        return;
    }
    undoSteps = undo;
    SetConsoleCtrlHandler(undoAndEnd, TRUE);
}

void holdInterruptions() {
    if (holdDepth++ == 0) {
        AcquireSRWLockExclusive(&stepsLock);
    }
}

void releaseInterruptions() {
    if (--holdDepth == 0) {
        ReleaseSRWLockExclusive(&stepsLock);
    }
}

}  // namespace platform
