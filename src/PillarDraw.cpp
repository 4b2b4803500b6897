/*
 * Draws a pillar as one line from foot to top.
 */
#include "Pillar.h"

#include "SceneColors.h"

#include "ofGraphics.h"

void Pillar::draw() {
    ofPushMatrix();
    ofSetColor(sceneColors::satelliteLine());
    ofLine(position, top());
    ofPopMatrix();
}
