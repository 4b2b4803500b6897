#include "ofEasyCam.h"

#include "ofClock.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {
// Listener priority: after the application's update (100), so a frame's motion follows it.
constexpr int updatePriority = OF_EVENT_ORDER_AFTER_APP;

// One update of inertia: the three steps shrink by `damping`; false once none of them exceeds
// minDifference in magnitude (the caller still applies this update's steps).
bool damped(float& a, float& b, float& c, float damping) {
    a *= damping;
    b *= damping;
    c *= damping;
    const float least = ofEasyCam::minDifference;
    return std::fabs(a) > least || std::fabs(b) > least || std::fabs(c) > least;
}
}  // namespace

ofEasyCam::ofEasyCam() {
    reset();
    enableMouseInput();
}

ofEasyCam::~ofEasyCam() {
    disableMouseInput();
}

void ofEasyCam::enableMouseInput() {
    if (mouseInputEnabled) return;
    mouseInputEnabled = true;
    ofAddListener(ofEvents().update, this, &ofEasyCam::update, updatePriority);
}

void ofEasyCam::disableMouseInput() {
    if (!mouseInputEnabled) return;
    mouseInputEnabled = false;
    ofRemoveListener(ofEvents().update, this, &ofEasyCam::update, updatePriority);
}

void ofEasyCam::begin(ofRectangle newViewport) {
    viewport = newViewport;
    ofCamera::begin(newViewport);
}

void ofEasyCam::reset() {
    target.resetTransform();
    target.setPosition(startTarget);
    resetTransform();
    if (startPoseGiven) {
        setOrientation(startOrientation);
        setPosition(startPosition);
    } else {
        setPosition(startTarget + ofVec3f(0, 0, resetDistance));
    }
    rotStepX = rotStepY = rotStepZ = 0;
    moveStepX = moveStepY = moveStepZ = 0;
}

void ofEasyCam::setStartTarget(const ofVec3f& point) {
    startTarget = point;
    reset();
}

void ofEasyCam::setStartPose(const ofVec3f& targetPoint, const ofQuaternion& orientation, const ofVec3f& position) {
    startTarget = targetPoint;
    startOrientation = orientation;
    startPosition = position;
    startPoseGiven = true;
    distanceSet = true;
    reset();
}

void ofEasyCam::update(ofEventArgs&) {
    // Before the first begin() the viewport is empty, the distance 0, and nothing happens.
    if (!distanceSet && autoDistance) {
        const float distance = getImagePlaneDistance(viewport);
        if (distance > 0) {
            resetDistance = distance;
            setPosition(target.getPosition() + getZAxis() * distance);
            distanceSet = true;
        }
    }
    if (!mouseInputEnabled) return;

    degreesPerPixel = rotateSensitivity * 180 / std::min(viewport.height, viewport.width);
    updateMouse();
    if (rotating) {
        updateRotation();
    } else if (translating) {
        updateTranslation();
    }
}

void ofEasyCam::updateMouse() {
    mousePos = ofVec2f(float(ofGetMouseX()), float(ofGetMouseY()));
    const ofVec2f centre(viewport.x + viewport.width / 2, viewport.y + viewport.height / 2);

    if (viewport.inside(mousePos.x, mousePos.y) && !dragActive && ofGetMousePressed(-1)) {
        const unsigned long now = ofGetElapsedTimeMillis();
        if (lastPressTime != 0 && now - lastPressTime < doubleclickTime) reset();

        if ((middleButtonPans && ofGetMousePressed(OF_MOUSE_BUTTON_MIDDLE)) || ofGetKeyPressed(panKey) ||
            ofGetMousePressed(OF_MOUSE_BUTTON_RIGHT)) {
            translating = true;
            rotating = false;
        } else if (ofGetMousePressed(OF_MOUSE_BUTTON_LEFT)) {
            translating = false;
            rotating = true;
            pressInsideCircle =
                mousePos.distance(centre) < std::min(viewport.width / 2, viewport.height / 2);
        }
        lastPressTime = now;
        prevMousePos = mousePos;
        dragActive = true;
        inertiaActive = false;
    }

    if (!dragActive) return;

    if (!ofGetMousePressed(-1)) {
        // Released: the steps of the drag's last update keep going, damped.
        inertiaActive = true;
        dragActive = false;
        return;
    }

    const float flip = isVFlipped() ? -1.0f : 1.0f;
    mouseDelta = mousePos - prevMousePos;
    // FLT_EPSILON keeps pan and zoom alive when the camera sits on its target.
    const float distance = (target.getPosition() - getPosition()).length() + FLT_EPSILON;

    if (translating) {
        moveStepX = moveStepY = moveStepZ = 0;
        if (ofGetMousePressed(OF_MOUSE_BUTTON_RIGHT)) {
            moveStepZ = (mouseDelta.y * zoomSensitivity) * distance / viewport.height;
        } else {
            moveStepX = -(distance * (mouseDelta.x * panSensitivity)) / viewport.width;
            moveStepY = (flip * mouseDelta.y * panSensitivity) * distance / viewport.height;
        }
    } else {
        rotStepX = rotStepY = rotStepZ = 0;
        if (pressInsideCircle) {
            rotStepX = -(flip * mouseDelta.y * degreesPerPixel);
            rotStepY = -(mouseDelta.x * degreesPerPixel);
        } else {
            // Roll by the angle the pointer swept round the viewport centre since the last update.
            const ofVec2f a = mousePos - centre;
            const ofVec2f b = prevMousePos - centre;
            const float radians = std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
            rotStepZ = -flip * float(double(radians) * 57.29577951308232);
        }
    }
    prevMousePos = mousePos;
}

void ofEasyCam::updateRotation() {
    if (inertiaActive && !damped(rotStepX, rotStepY, rotStepZ, damping)) {
        inertiaActive = false;
        rotating = false;
    }
    // The step of this update is still applied when the inertia has just ended.
    stepRotation.makeRotate(rotStepX, getXAxis(), rotStepY, getYAxis(), rotStepZ, getZAxis());

    // Orbit: turn the offset from the target, then turn the camera itself by the same rotation.
    const ofVec3f targetPosition = target.getGlobalPosition();
    const ofVec3f offset = getGlobalPosition() - targetPosition;
    setPosition(ofMatrix4x4::newRotationMatrix(stepRotation).preMult(offset) + targetPosition);
    rotate(stepRotation);
}

void ofEasyCam::updateTranslation() {
    if (inertiaActive && !damped(moveStepX, moveStepY, moveStepZ, damping)) {
        inertiaActive = false;
        translating = false;
    }
    // Only the camera moves: later orbits still circle the target, not the new view centre.
    move(getXAxis() * moveStepX + getYAxis() * moveStepY + getZAxis() * moveStepZ);
}
