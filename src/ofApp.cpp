#include "ofApp.h"

#include "AppState.h"
#include "DatasetLoader.h"
#include "HeadsUp.h"

#include "ofAppRunner.h"
#include "ofEvents.h"
#include "ofGraphics.h"

void ofApp::setup() {
    ofHideCursor();  // shown again by the first mouse move
    ofEnableSmoothing();
    ofSetFrameRate(60);
    ofEnableAlphaBlending();
    ofEnableDepthTest();  // stays on for the whole run

    // Both fonts from the data folder, at 72 dpi, full Latin-9 set with outlines. A missing
    // font logs and leaves the font unloaded; setup goes on.
    ofTrueTypeFont::setGlobalDpi(72);
    font3D.loadFont("courier_new.ttf", 50, true, true, true, 0.3f, 0);
    fontHud.loadFont("courier_new.ttf", 12, true, true, true, 0.3f, 0);

    setupMesh();
    loadDataset();
    appendFaceNormals();
}

void ofApp::update() {}

void ofApp::draw() {
    ofClear(255, 255, 250, 255);

    // Screen space again (the camera has ended): the heads-up lists over the scene.
    drawHeadsUp();
}

void ofApp::windowResized(int, int) {}

void ofApp::keyPressed(int) {}

void ofApp::keyReleased(int) {}

void ofApp::mouseMoved(int, int) {
    ofShowCursor();
}

void ofApp::mouseDragged(int, int, int) {}

void ofApp::mousePressed(int, int, int) {}

void ofApp::mouseReleased(int, int, int) {}

void ofApp::dragEvent(ofDragInfo) {}

void ofApp::gotMessage(ofMessage) {}
