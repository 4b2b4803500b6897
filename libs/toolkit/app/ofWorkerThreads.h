// How many threads a program may keep busy at once. On the desktop one per core. In a browser
// page 1, the calling thread alone: a page served without cross-origin isolation has no
// SharedArrayBuffer, so it can start no thread. One source for each (app/desktop, app/web),
// chosen by the build.
#pragma once

// At least 1.
unsigned ofWorkerThreads();
