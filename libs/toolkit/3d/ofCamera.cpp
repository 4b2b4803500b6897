#include "ofCamera.h"

#include "ofAppRunner.h"
#include "ofGraphics.h"

#include <cmath>

float ofCamera::getImagePlaneDistance(const ofRectangle& viewport) const {
    // Half the field of view in radians, widened to double for the conversion only.
    const float halfFov = float(double(fov) * 0.008726646259971648);
    // The correctly rounded float tangent (taken in double), as the screen projection takes it:
    // glibc's tanf is one unit off for 30 degrees, and camera and screen would then disagree in
    // the last place (939.637512 instead of 939.63757 for a viewport 1085 high).
    const float tanHalfFov = float(std::tan(double(halfFov)));
    return viewport.height / (2.0f * tanHalfFov);
}

void ofCamera::chooseClipPlanes(const ofRectangle& viewport) {
    if (nearClip != 0 && farClip != 0) return;
    const float distance = getImagePlaneDistance(viewport);
    if (nearClip == 0) nearClip = 0.01f * distance;
    if (farClip == 0) farClip = 10 * distance;
}

void ofCamera::begin(ofRectangle viewport) {
    if (!active) ofPushView();
    active = true;

    // Chosen once, from the first viewport seen, and kept for the camera's life.
    chooseClipPlanes(viewport);

    ofViewport(viewport.x, viewport.y, viewport.width, viewport.height, ofIsVFlipped());
    ofSetOrientation(ofGetOrientation(), vFlip);

    ofSetMatrixMode(OF_MATRIX_PROJECTION);
    ofLoadMatrix(getProjectionMatrix(viewport));
    ofSetMatrixMode(OF_MATRIX_MODELVIEW);
    ofLoadMatrix(getModelViewMatrix());
}

void ofCamera::end() {
    if (!active) return;
    ofPopView();
    active = false;
}

ofMatrix4x4 ofCamera::getProjectionMatrix(const ofRectangle& viewport) const {
    ofMatrix4x4 projection;
    if (orthographic) {
        projection.makeOrthoMatrix(0, viewport.width, 0, viewport.height, nearClip, farClip);
        return projection;
    }
    const float aspect = forceAspectRatio ? aspectRatio : viewport.width / viewport.height;
    projection.makePerspectiveMatrix(fov, aspect, nearClip, farClip);

    // P * translation(-lensOffset.x, -lensOffset.y, 0): shifts the image after projection.
    if (lensOffset.x != 0) {
        for (int i = 0; i < 4; ++i) projection.m[i][0] += projection.m[i][3] * -lensOffset.x;
    }
    if (lensOffset.y != 0) {
        for (int i = 0; i < 4; ++i) projection.m[i][1] += projection.m[i][3] * -lensOffset.y;
    }
    return projection;
}

ofMatrix4x4 ofCamera::getModelViewMatrix() const {
    ofMatrix4x4 modelView;
    modelView.makeInvertOf(getGlobalTransformMatrix());
    return modelView;
}

ofMatrix4x4 ofCamera::getModelViewProjectionMatrix(const ofRectangle& viewport) const {
    ofMatrix4x4 modelViewProjection;
    modelViewProjection.makeFromMultiplicationOf(getModelViewMatrix(), getProjectionMatrix(viewport));
    return modelViewProjection;
}

ofVec3f ofCamera::worldToScreen(const ofVec3f& world, const ofRectangle& viewport) const {
    return worldToScreen(world, getModelViewProjectionMatrix(viewport), viewport);
}
