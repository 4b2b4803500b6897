// ofEasyCam: an ofCamera steered with the mouse. It orbits a target node (left drag inside the
// circle round the viewport centre), rolls (left drag outside it), pans (middle drag, or any drag
// with the pan key held) and zooms (right drag); after a release the last steps keep going,
// damped per update, and a second press within doubleclickTime puts the camera back at its
// start pose.
//
// The camera receives no mouse events. It listens to the core update event (priority 200, after
// the application's 100) and polls the toolkit's input state there: ofGetMouseX/Y,
// ofGetMousePressed, ofGetKeyPressed and ofGetElapsedTimeMillis. It therefore reacts one update
// after the window reports an input, and it uses the viewport stored by the last begin().
//
// Depends on: ofCamera (projection), ofEvents (update listener, input state), ofClock.
#pragma once

#include "ofCamera.h"
#include "ofEvents.h"
#include "ofNode.h"
#include "ofQuaternion.h"
#include "ofRectangle.h"
#include "ofVec2f.h"

class ofEasyCam : public ofCamera {
public:
    // Registers update() on ofEvents().update with priority 200; safe before main().
    ofEasyCam();
    ~ofEasyCam() override;
    // The update listener is bound to this object's address.
    ofEasyCam(const ofEasyCam&) = delete;
    ofEasyCam& operator=(const ofEasyCam&) = delete;

    // Stores the viewport for the following updates, then enters the camera.
    void begin(ofRectangle viewport) override;

    // The per-update handler: automatic distance, then mouse handling and one motion step.
    void update(ofEventArgs& args);

    // Adds or removes the update listener.
    void enableMouseInput();
    void disableMouseInput();
    bool getMouseInputEnabled() const { return mouseInputEnabled; }

    // Back to the start pose: target at the start target, camera resetDistance in front of it
    // (+Z) with identity orientation, all steps 0. The mode flags are left alone.
    void reset();

    // Where the start pose looks: the origin unless set. Setting it resets the camera to the new
    // start pose, which the automatic distance and every later reset() keep.
    void setStartTarget(const ofVec3f& point);
    const ofVec3f& getStartTarget() const { return startTarget; }

    // A start pose of its own instead of the automatic one: the target at `targetPoint`, the
    // camera at `position` with `orientation`. The camera stands there now, reset() returns
    // there, and no automatic distance is applied (isDistanceSet() is true from now on).
    void setStartPose(const ofVec3f& targetPoint, const ofQuaternion& orientation, const ofVec3f& position);

    // Whether the automatic distance has been applied: from then on the camera stands in its
    // start pose until the user moves it (one update after the first begin()).
    bool isDistanceSet() const { return distanceSet; }

    const ofNode& getTarget() const { return target; }
    float getDistance() const { return (target.getPosition() - getPosition()).length(); }

    static constexpr unsigned long doubleclickTime = 200;  // milliseconds between two presses
    static constexpr float minDifference = 1e-6f;           // inertia stops at or below this step

protected:
    void updateMouse();
    void updateRotation();
    void updateTranslation();

    ofNode target;                   // the point the camera orbits
    ofVec3f startTarget{0, 0, 0};    // where reset() puts the target
    bool startPoseGiven = false;     // setStartPose() chose the pose below
    ofQuaternion startOrientation;   // the given start pose's orientation and position
    ofVec3f startPosition;
    bool middleButtonPans = true;    // the middle button starts translation
    bool inertiaActive = false;      // the steps decay after a release
    bool translating = false;        // pan or zoom mode
    bool rotating = false;           // orbit or roll mode
    bool dragActive = false;         // an accepted press is being followed
    bool pressInsideCircle = true;   // the last left press lay inside the rotation circle
    bool mouseInputEnabled = false;  // true after construction
    bool distanceSet = false;        // the automatic distance has been applied
    bool autoDistance = true;        // choose the distance from the viewport
    float resetDistance = 0;         // world units; the distance reset() returns to
    float damping = 0.9f;            // factor on every step per update during inertia
    float rotStepX = 0;              // degrees per update about the camera's X axis
    float rotStepY = 0;              // degrees per update about the camera's Y axis
    float rotStepZ = 0;              // degrees per update about the camera's Z axis
    float moveStepX = 0;             // world units per update along the camera's X axis
    float moveStepY = 0;             // world units per update along the camera's Y axis
    float moveStepZ = 0;             // world units per update along the camera's Z axis
    float panSensitivity = 0.5f;
    float zoomSensitivity = 0.7f;
    float rotateSensitivity = 1.0f;
    float degreesPerPixel = 0;       // rotateSensitivity * 180 / min(viewport width, height)
    ofVec2f mousePos;                // pixels, now
    ofVec2f prevMousePos;            // pixels, at the previous update of the drag
    ofVec2f mouseDelta;              // mousePos - prevMousePos
    char panKey = 'm';               // held at a press: translation
    unsigned long lastPressTime = 0;  // milliseconds; 0: no press accepted yet
    ofQuaternion stepRotation;       // the rotation of the last rotation step
    ofRectangle viewport;            // the viewport of the last begin()
};
