#include "ofExitSignals.h"

#include <csignal>

void ofInstallExitSignalHandlers(void (*note)(int signum)) {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    struct sigaction action = {};
    action.sa_handler = note;
    // SA_RESETHAND: the first signal of a kind puts the default action back for the next one.
    // SA_RESTART: X and file I/O carry on; the pacing sleep is still cut short.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    const int exitSignals[] = {SIGTERM, SIGQUIT, SIGINT, SIGHUP, SIGABRT};
    for (int signum : exitSignals) {
        sigaction(signum, &action, nullptr);
    }
}
