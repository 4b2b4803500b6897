// The two heads-up lists drawn over the scene in screen space: the selected user's queries
// from the top-left corner, the matching checkout titles growing up from the bottom-left.
#pragma once

#include "ofRectangle.h"

// The first baseline of the pillar list: its whole box ends 10 pixels (times `scale`) above the
// bottom edge of a picture `height` pixels high, truncated to a whole pixel (the list grows
// upward as it gets longer).
float hudPillarListY(int height, const ofRectangle& listBox, int scale = 1);

// Draws hudTextSystems and hudTextPillars with fontHud over a picture `height` pixels high, the
// offsets textScale times the window's; called after the camera has ended.
void drawHeadsUp(int height);
