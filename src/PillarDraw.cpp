#include "Pillar.h"

#include "SceneColors.h"

#include "ofGraphics.h"

void Pillar::draw() {
    ofPushMatrix();
    ofSetColor(sceneColors::satelliteLine());
    // From the ground plane up to the level of the topmost system.
    ofLine(position, ofVec3f(position.x, position.y + height, position.z));
    ofPopMatrix();
}
