// Mouse gestures as a user makes them, for tests that steer the view.
#pragma once

#include "AppHarness.h"

// A press, one jump of the pointer, a pause and a release: the camera sees the whole motion in
// one update and no motion after it, so the drag ends without inertia. Fails the test when the
// input cannot be sent.
void drag(AppHarness& app, int x, int y, int dx, int dy, AppHarness::Button button);

// Two left presses sent in one xdotool call, so that no process start falls between them,
// repeated until the view equals `start`; returns the pixels that still differ (-1 when the
// input could not be sent or the picture would not settle). The camera samples the buttons once
// per frame: a press must be held over a frame to be seen, and the two presses must fall within
// 200 ms of the program's clock. Each attempt checks what the program saw: both presses reached
// it (two more "Index clicked" lines), and the view is the start view again. An attempt that
// failed is tried again with longer presses and a shorter gap, for a program whose frames come
// slowly. A motionless press never moves the view, so a failed attempt leaves nothing behind; a
// camera that never resets fails every attempt.
int doublePressUntilReset(AppHarness& app, const AppHarness::Image& start);
