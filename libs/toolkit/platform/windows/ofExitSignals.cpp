// Windows has no signals from outside the process: the console calls a handler on a thread of its
// own. After a close, log-off or shut-down event the system ends the process once the handler
// returns, so the handler waits there for the frame loop to finish (at most the few seconds the
// system allows).
#include "ofExitSignals.h"

#include <windows.h>

#include <atomic>
#include <csignal>

namespace {

void (*noteRequest)(int) = nullptr;
std::atomic<bool> interruptSeen{false};

BOOL WINAPI onConsoleEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        // A second Control-C takes the default action and ends the program at once.
        if (interruptSeen.exchange(true)) {
            return FALSE;
        }
        noteRequest(SIGINT);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        noteRequest(SIGTERM);
        Sleep(INFINITE);  // the process ends from the main thread, or when the system's time is up
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

void ofInstallExitSignalHandlers(void (*note)(int signum)) {
    if (noteRequest != nullptr) {
        return;
    }
    noteRequest = note;
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}
