// The visualisation's application object. It holds no state of its own: everything lives in the
// global objects of AppState.
#pragma once

#include "ofBaseApp.h"

class ofApp : public ofBaseApp {
public:
    using ofBaseApp::draw;
    using ofBaseApp::keyPressed;
    using ofBaseApp::keyReleased;
    using ofBaseApp::mouseDragged;
    using ofBaseApp::mouseMoved;
    using ofBaseApp::mousePressed;
    using ofBaseApp::mouseReleased;
    using ofBaseApp::setup;
    using ofBaseApp::update;
    using ofBaseApp::windowResized;

    void setup() override;
    void update() override;
    void draw() override;

    void windowResized(int w, int h) override;
    void keyPressed(int key) override;
    void keyReleased(int key) override;
    void mouseMoved(int x, int y) override;
    void mouseDragged(int x, int y, int button) override;
    void mousePressed(int x, int y, int button) override;
    void mouseReleased(int x, int y, int button) override;
    void dragEvent(ofDragInfo dragInfo) override;
    void gotMessage(ofMessage msg) override;
};
