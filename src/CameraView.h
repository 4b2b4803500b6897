// A camera pose written as text, so that a view found with the mouse can be given again on the
// command line and drawn again to the pixel:
//
//     target=X,Y,Z:orientation=X,Y,Z,W:position=X,Y,Z
//
// the point the camera orbits, the camera's orientation as a unit quaternion and its position,
// in scene units. Numbers are written with nine significant digits, which give every float back
// exactly, so a pose read from its own text is the same pose bit for bit.
#pragma once

#include "ofEasyCam.h"
#include "ofQuaternion.h"
#include "ofVec3f.h"

#include <string>

struct CameraView {
    ofVec3f target;
    ofQuaternion orientation;
    ofVec3f position;
};

// Reads `text` into `view`. Returns "" or what is wrong, naming the part ("orientation: 3
// numbers, 4 needed"); `view` is then unchanged.
std::string parseCameraView(const std::string& text, CameraView& view);
std::string formatCameraView(const CameraView& view);

// The pose `camera` stands in now.
CameraView viewOf(const ofEasyCam& camera);
// Makes `view` the camera's start pose: it stands there now and a double press returns there.
void startFromView(ofEasyCam& camera, const CameraView& view);
