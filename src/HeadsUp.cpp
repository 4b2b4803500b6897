/*
 * Draws the two text lists in screen pixels, multiplying their offsets by textScale so that an
 * enlarged picture keeps its layout.
 */
#include "HeadsUp.h"

#include "AppState.h"
#include "SceneColors.h"

#include "ofColor.h"
#include "ofGraphics.h"

float hudPillarListY(int height, const ofRectangle& listBox, int scale) {
    // With height 1085, scale 1 and a box 100.5 high, 974.5 becomes 974.
    return float(int(float(height - 10 * scale) - listBox.height));
}

void drawHeadsUp(int height) {
    const int scale = textScale;
    ofSetColor(ofColor(0, 0, 0, 180));  // translucent black over the scene
    fontHud.drawString(hudTextSystems, float(10 * scale), float(20 * scale));

    ofSetColor(sceneColors::systemLine());  // the light red of the system lines
    ofRectangle box = fontHud.getStringBoundingBox(hudTextPillars, 0, 0);
    fontHud.drawString(hudTextPillars, float(10 * scale), hudPillarListY(height, box, scale));
}
