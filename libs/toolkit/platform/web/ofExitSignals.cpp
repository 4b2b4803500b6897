#include "ofExitSignals.h"

// A page gets no signals: closing its tab ends it.
void ofInstallExitSignalHandlers(void (*/*note*/)(int signum)) {}
