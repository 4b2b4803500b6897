// The two heads-up lists drawn over the scene in screen space: the selected user's queries
// from the top-left corner, the matching checkout titles growing up from the bottom-left.
#pragma once

#include "ofRectangle.h"

// The first baseline of the pillar list: its whole box ends 10 pixels above the window's
// bottom edge, truncated to a whole pixel (the list grows upward as it gets longer).
float hudPillarListY(int windowHeight, const ofRectangle& listBox);

// Draws hudTextSystems and hudTextPillars with fontHud; called after the camera has ended.
void drawHeadsUp();
