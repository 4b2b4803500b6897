// The requests that end the converter part-way: SIGINT, SIGTERM and SIGHUP on POSIX systems;
// Control-C, Control-Break, closing the console window, logging off and shutting down on
// Windows. One source per operating system, chosen by the build.
#pragma once

namespace platform {

// From now on every such request first calls `undo`, then ends the process as the request would
// have without it. Once per process. On POSIX `undo` runs in signal context and may only make
// async-signal-safe calls, and a signal that was ignored when the process started (nohup, a
// shell's background job) stays ignored. On Windows it runs on a thread of its own.
void onInterruption(void (*undo)());

// Between these two calls a request waits, so that `undo` never sees a change half made. They
// nest; the main thread calls them.
void holdInterruptions();
void releaseInterruptions();

}  // namespace platform
