// Who runs the frames: on the desktop the program's own loop; in a browser the page, which calls
// back once for each frame it shows and must get control back in between. One source for each
// (app/desktop, app/web), chosen by the build.
#pragma once

#include <functional>

// Calls `frame` until it returns false, then `end` once with nothing of the loop left to run.
// On the desktop this returns after `end`. In a browser it hands the calls to the page and never
// returns; `end` is the last thing the program does, and its result the exit status.
void ofRunFrameLoop(std::function<bool()> frame, std::function<int()> end);
