/*
 * Sends mouse gestures to the program through the caller's AppHarness and keeps no state between
 * calls.
 */
#include "Gestures.h"

#include <gtest/gtest.h>

void drag(AppHarness& app, int x, int y, int dx, int dy, AppHarness::Button button) {
    ASSERT_TRUE(app.moveMouse(x, y));
    ASSERT_TRUE(app.mouseDown(button));
    // Leaves time for a frame to see the button down at the start point before the pointer jumps.
    AppHarness::sleepSeconds(0.15);
    ASSERT_TRUE(app.moveMouse(x + dx, y + dy));
    AppHarness::sleepSeconds(0.15);
    ASSERT_TRUE(app.mouseUp(button));
}

int doublePressUntilReset(AppHarness& app, const AppHarness::Image& start) {
    // Press held, gap between release and next press (seconds): press to press 90 to 140 ms.
    const char* const timings[][2] = {{"0.05", "0.04"}, {"0.07", "0.03"}, {"0.09", "0.03"}, {"0.11", "0.03"},
                                      {"0.13", "0.01"}};
    int differing = -1;
    for (const auto& timing : timings) {
        // Output accumulates over the whole run, so the wait below asks for two lines more than
        // this count; otherwise lines from earlier attempts would satisfy it.
        const int pressesBefore = app.countInStdout("Index clicked: ");
        const char* hold = timing[0];
        const char* gap = timing[1];
        if (app.runOnDisplay({"xdotool", "mousedown", "1", "sleep", hold, "mouseup", "1", "sleep", gap, "mousedown",
                              "1", "sleep", hold, "mouseup", "1"}) != 0) {
            return -1;
        }
        if (!app.waitForStdout("Index clicked: ", 10, pressesBefore + 2)) return -1;
        const AppHarness::Image shot = app.steadyScreenshot();
        // An unsettled picture gives -1, not 0, so the next timing is tried.
        differing = shot.valid() ? int(shot.differingPixels(start)) : -1;
        if (differing == 0) break;
    }
    return differing;
}
