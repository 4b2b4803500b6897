// The query's label: font3D's 50-pixel glyphs shrunk to a tenth and flattened into the
// plane through the satellite parallel to x-y.
#include "Satellite.h"

#include "AppState.h"

#include "ofColor.h"
#include "ofGraphics.h"

void Satellite::draw() {
    ofPushMatrix();
    ofSetColor(ofColor(50, 50, 50, 255));
    ofTranslate(position.x, position.y, position.z);
    ofScale(0.1f, 0.1f, 0);
    font3D.drawString(text, 0, 0);
    ofPopMatrix();
}
