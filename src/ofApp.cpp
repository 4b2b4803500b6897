#include "ofApp.h"

#include "DatasetLoader.h"

#include "ofAppRunner.h"
#include "ofEvents.h"
#include "ofGraphics.h"

void ofApp::setup() {
    ofHideCursor();  // shown again by the first mouse move
    ofEnableSmoothing();
    ofSetFrameRate(60);
    ofEnableAlphaBlending();
    ofEnableDepthTest();  // stays on for the whole run

    setupMesh();
    loadDataset();
    appendFaceNormals();
}

void ofApp::update() {}

void ofApp::draw() {
    ofClear(255, 255, 250, 255);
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
