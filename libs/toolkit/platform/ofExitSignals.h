// The requests from outside to end the program: termination, quit, interrupt, hang-up and abort
// signals on POSIX systems; Control-C, Control-Break, closing the console window, logging off and
// shutting down on Windows. One source per operating system, chosen by the build.
#pragma once

// Installs `note` for every such request, once per process; it is given the request's signal
// number (SIGINT for Control-C and Control-Break, SIGTERM for the rest on Windows). `note` runs in
// signal context, or on a thread of its own on Windows, so it may only note the request. The first
// request of a kind puts the default action back for the next one.
void ofInstallExitSignalHandlers(void (*note)(int signum));
