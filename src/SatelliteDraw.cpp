// The query's label: font3D's 50-pixel glyphs shrunk to a tenth and flattened into the
// plane through the satellite parallel to x-y (a font loaded at textScale times the size is
// shrunk as much more, so the label keeps its size in the scene).
#include "Satellite.h"

#include "AppState.h"

#include "ofColor.h"
#include "ofGraphics.h"

void Satellite::draw() {
    ofPushMatrix();
    ofSetColor(ofColor(50, 50, 50, 255));
    ofTranslate(position.x, position.y, position.z);
    const float shrink = 0.1f / float(textScale);
    ofScale(shrink, shrink, 0);
    font3D.drawString(text, 0, 0);
    ofPopMatrix();
}
