#include "HeadsUp.h"

#include "AppState.h"
#include "SceneColors.h"

#include "ofColor.h"
#include "ofGraphics.h"

float hudPillarListY(int windowHeight, const ofRectangle& listBox) {
    return float(int(float(windowHeight - 10) - listBox.height));
}

void drawHeadsUp() {
    ofSetColor(ofColor(0, 0, 0, 180));  // translucent black over the scene
    fontHud.drawString(hudTextSystems, 10, 20);

    ofSetColor(sceneColors::systemLine());  // the light red of the system lines
    ofRectangle box = fontHud.getStringBoundingBox(hudTextPillars, 0, 0);
    // The frame's own height: the same as the window's in the program, and the one there is
    // when something else (a test's context) holds the frame.
    fontHud.drawString(hudTextPillars, 10, hudPillarListY(int(ofGetCurrentViewport().height), box));
}
