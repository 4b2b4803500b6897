// The colours of the scene, shared by the frame and the records that draw themselves.
#pragma once

#include "ofColor.h"

namespace sceneColors {

// What ofApp::draw clears to before entering the camera (0..255 channels).
constexpr float clearRed = 255, clearGreen = 255, clearBlue = 250, clearAlpha = 255;

// The wireframe spheres: mid grey.
inline ofColor wireframe() { return ofColor(100, 100, 100, 255); }
// The chain from each system to the one before it, and the ring of the selected system.
inline ofColor systemLine() { return ofColor::fromHsb(0, 100, 255, 255); }
// The lines from the satellites to their centre, and the pillars.
inline ofColor satelliteLine() { return ofColor::fromHsb(170, 100, 150, 255); }

}  // namespace sceneColors
