// The orbit camera driven as the program drives it, without a window: input goes in through the
// toolkit's notify functions, time through the clock seam, and begin() runs on a recording
// renderer so that the camera learns its viewport.
#include "ofEasyCam.h"

#include "RecordingRenderer.h"
#include "ofClock.h"
#include "ofEvents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

const ofRectangle window(0, 0, 770, 1085);
const float startDistance = 939.6376f;

// Exposes the camera's state for inspection.
struct ProbeCam : ofEasyCam {
    using ofEasyCam::dragActive;
    using ofEasyCam::inertiaActive;
    using ofEasyCam::lastPressTime;
    using ofEasyCam::moveStepX;
    using ofEasyCam::moveStepY;
    using ofEasyCam::moveStepZ;
    using ofEasyCam::pressInsideCircle;
    using ofEasyCam::resetDistance;
    using ofEasyCam::rotating;
    using ofEasyCam::rotStepX;
    using ofEasyCam::rotStepY;
    using ofEasyCam::rotStepZ;
    using ofEasyCam::translating;
};

void expectNear(const ofVec3f& actual, const ofVec3f& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class EasyCamTest : public testing::Test {
protected:
    void SetUp() override {
        ofResetEventStateForTesting();
        ofSetClockSourceForTesting([this] { return nowMicros; });
        ofResetElapsedTimeCounter();
        advanceMillis(1000);  // a press at time 0 would not count as a first press
        cam = std::make_unique<ProbeCam>();
    }
    void TearDown() override {
        cam.reset();
        ofSetClockSourceForTesting(nullptr);
        ofResetEventStateForTesting();
    }

    void advanceMillis(uint64_t ms) { nowMicros += ms * 1000; }

    // One frame as the loop runs it: the update (camera second), then the draw that enters the
    // camera with the window's viewport.
    void frame() {
        ofEventArgs args;
        cam->update(args);
        cam->begin(window);
        cam->end();
        advanceMillis(16);
    }

    // A camera whose automatic distance has been applied: the program's state from frame 2 on.
    void settle() {
        frame();
        frame();
    }

    void press(int x, int y, int button) {
        ofNotifyMouseMoved(x, y);
        ofNotifyMousePressed(x, y, button);
    }

    // Press, one update, move by (dx, dy), one update: the step of that motion is set and applied.
    void drag(int x, int y, int dx, int dy, int button) {
        press(x, y, button);
        frame();
        ofNotifyMouseDragged(x + dx, y + dy, button);
        frame();
    }

    uint64_t nowMicros = 5000000000ull;
    RecordingRenderer::Guard renderer;
    std::unique_ptr<ProbeCam> cam;
};

}  // namespace

TEST_F(EasyCamTest, ConstructionRegistersTheUpdateListenerBetweenAppAndLater) {
    struct Spy {
        const ofEasyCam* cam;
        float seenZ = -1;
        void update(ofEventArgs&) { seenZ = cam->getPosition().z; }
    };
    Spy before{cam.get()}, after{cam.get()};
    ofAddListener(ofEvents().update, &before, &Spy::update, 100);
    ofAddListener(ofEvents().update, &after, &Spy::update, 300);
    cam->begin(window);
    cam->end();

    ofEventArgs args;
    ofEvents().update.notify(args);  // the application's priority runs first, then the camera
    EXPECT_EQ(before.seenZ, 0);
    EXPECT_EQ(after.seenZ, startDistance);

    ofRemoveListener(ofEvents().update, &before, &Spy::update, 100);
    ofRemoveListener(ofEvents().update, &after, &Spy::update, 300);
    const size_t listeners = ofEvents().update.size();
    cam.reset();
    EXPECT_EQ(ofEvents().update.size(), listeners - 1);
}

TEST_F(EasyCamTest, AutomaticDistanceAfterTheFirstBegin) {
    EXPECT_EQ(cam->getPosition(), ofVec3f(0, 0, 0));
    ofEventArgs args;
    cam->update(args);  // no viewport yet: nothing happens
    EXPECT_EQ(cam->getPosition(), ofVec3f(0, 0, 0));

    settle();
    EXPECT_EQ(cam->getPosition().z, startDistance);
    EXPECT_EQ(cam->getPosition().x, 0);
    EXPECT_EQ(cam->getPosition().y, 0);
    EXPECT_EQ(cam->resetDistance, startDistance);
    EXPECT_TRUE(cam->getOrientationQuat().zeroRotation());
    expectNear(cam->worldToScreen({0, 0, 0}, window), {385, 542.5f, 0.98198f}, 1e-3f);
}

TEST_F(EasyCamTest, DragInsideTheCircleOrbitsTheTarget) {
    settle();
    drag(300, 500, 10, 0, OF_MOUSE_BUTTON_LEFT);
    EXPECT_TRUE(cam->rotating);
    EXPECT_TRUE(cam->pressInsideCircle);
    EXPECT_FLOAT_EQ(cam->rotStepY, -2.337662f);
    EXPECT_EQ(cam->rotStepX, 0);

    // Turned about Y round the target: same distance, still looking at the target.
    const float angle = -2.337662f * 0.017453292f;
    expectNear(cam->getPosition(), {startDistance * std::sin(angle), 0, startDistance * std::cos(angle)}, 1e-2f);
    expectNear(cam->getZAxis(), cam->getPosition() / cam->getPosition().length(), 1e-5f);

    // A vertical motion turns about the camera's X axis; down gives a negative step.
    ofNotifyMouseDragged(310, 520, OF_MOUSE_BUTTON_LEFT);
    frame();
    EXPECT_FLOAT_EQ(cam->rotStepX, -20 * 0.23376623f);
    EXPECT_EQ(cam->rotStepY, 0);
}

TEST_F(EasyCamTest, DragOutsideTheCircleRolls) {
    settle();
    // (385, 42) lies 500.5 pixels above the centre (385, 542.5), outside the 385-pixel circle.
    drag(385, 42, 50, 0, OF_MOUSE_BUTTON_LEFT);
    EXPECT_FALSE(cam->pressInsideCircle);
    const double swept = std::atan2(-50 * 500.5, 500.5 * 500.5) * 180 / M_PI;  // about -5.7 degrees
    EXPECT_NEAR(cam->rotStepZ, -swept, 1e-4);
    EXPECT_EQ(cam->rotStepX, 0);
    EXPECT_EQ(cam->rotStepY, 0);

    // A roll about the line of sight: the camera stays put and its X axis turns in the X-Y plane.
    expectNear(cam->getPosition(), {0, 0, startDistance}, 1e-3f);
    const float roll = float(-swept * M_PI / 180);
    expectNear(cam->getXAxis(), {std::cos(roll), std::sin(roll), 0}, 1e-5f);
}

TEST_F(EasyCamTest, PanAndZoomSteps) {
    const float d = startDistance + 1.1920929e-7f;
    struct Row {
        const char* name;
        int button;
        int key;  // held at the press, 0 for none
        float x, y, z;  // expected move steps for a drag of (10, 20)
    };
    const Row rows[] = {
        {"middle button pans", OF_MOUSE_BUTTON_MIDDLE, 0, -(d * 5) / 770, 10 * d / 1085, 0},
        {"m with the left button pans", OF_MOUSE_BUTTON_LEFT, 'm', -(d * 5) / 770, 10 * d / 1085, 0},
        {"right button zooms", OF_MOUSE_BUTTON_RIGHT, 0, 0, 0, 14 * d / 1085},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        settle();
        if (row.key) ofNotifyKeyPressed(row.key);
        drag(300, 500, 10, 20, row.button);
        EXPECT_TRUE(cam->translating);
        EXPECT_FALSE(cam->rotating);
        EXPECT_FLOAT_EQ(cam->moveStepX, row.x);
        EXPECT_FLOAT_EQ(cam->moveStepY, row.y);
        EXPECT_FLOAT_EQ(cam->moveStepZ, row.z);
        expectNear(cam->getPosition(), {row.x, row.y, startDistance + row.z}, 1e-3f);
        EXPECT_EQ(cam->getTarget().getPosition(), ofVec3f(0, 0, 0));
        if (row.key) ofNotifyKeyReleased(row.key);
    }
}

TEST_F(EasyCamTest, RightButtonTurnsAPanIntoAZoomMidDrag) {
    settle();
    drag(300, 500, 10, 20, OF_MOUSE_BUTTON_MIDDLE);
    ofNotifyMousePressed(310, 520, OF_MOUSE_BUTTON_RIGHT);
    ofNotifyMouseDragged(310, 530, OF_MOUSE_BUTTON_RIGHT);
    frame();
    EXPECT_EQ(cam->moveStepX, 0);
    EXPECT_EQ(cam->moveStepY, 0);
    EXPECT_GT(cam->moveStepZ, 0);
}

TEST_F(EasyCamTest, AfterAPanTheOrbitStillCirclesTheTarget) {
    settle();
    drag(300, 500, -100, 0, OF_MOUSE_BUTTON_MIDDLE);
    ofNotifyMouseReleased(200, 500, OF_MOUSE_BUTTON_MIDDLE);
    while (cam->translating) frame();  // let the inertia run out
    const float toTarget = cam->getDistance();
    drag(300, 500, 30, 15, OF_MOUSE_BUTTON_LEFT);
    EXPECT_TRUE(cam->rotating);
    EXPECT_NEAR(cam->getDistance(), toTarget, 1e-2);
    EXPECT_EQ(cam->getTarget().getPosition(), ofVec3f(0, 0, 0));
}

TEST_F(EasyCamTest, InertiaDampsTheStepsUntilTheyReachTheThreshold) {
    settle();
    drag(300, 500, 10, 0, OF_MOUSE_BUTTON_LEFT);
    ofNotifyMouseReleased(310, 500, OF_MOUSE_BUTTON_LEFT);

    float expectedStep = cam->rotStepY;
    int updates = 0;
    while (cam->rotating) {
        const ofVec3f position = cam->getPosition();
        const ofQuaternion orientation = cam->getOrientationQuat();
        frame();
        ++updates;
        expectedStep *= 0.9f;
        ASSERT_EQ(cam->rotStepY, expectedStep) << "update " << updates;
        // Every update turns the camera, the last one included.
        ASSERT_TRUE(cam->getPosition() != position || cam->getOrientationQuat() != orientation)
            << "update " << updates;
        ASSERT_LT(updates, 1000);
    }
    EXPECT_FALSE(cam->inertiaActive);
    EXPECT_LE(std::fabs(cam->rotStepY), 1e-6f);
    EXPECT_GT(std::fabs(cam->rotStepY / 0.9f), 1e-6f);  // the update before had not yet reached it

    // Idle again: later updates leave the camera alone.
    const ofVec3f resting = cam->getPosition();
    frame();
    EXPECT_EQ(cam->getPosition(), resting);
}

TEST_F(EasyCamTest, PressAndReleaseWithoutMotionChangesNothing) {
    settle();
    const ofMatrix4x4 before = cam->getGlobalTransformMatrix();
    press(300, 500, OF_MOUSE_BUTTON_LEFT);
    frame();
    ofNotifyMouseReleased(300, 500, OF_MOUSE_BUTTON_LEFT);
    frame();
    EXPECT_FALSE(cam->rotating);  // the inertia ended on the first update after the release
    EXPECT_FALSE(cam->inertiaActive);
    EXPECT_EQ(cam->getGlobalTransformMatrix(), before);
}

TEST_F(EasyCamTest, SecondPressWithinTheDoubleClickTimeResets) {
    struct Row {
        uint64_t gapMillis;
        bool resets;
    };
    for (const Row row : {Row{150, true}, Row{199, true}, Row{200, false}, Row{400, false}}) {
        SCOPED_TRACE(testing::Message() << row.gapMillis << " ms");
        TearDown();
        SetUp();
        settle();
        const uint64_t firstPress = nowMicros;
        drag(300, 500, 40, 25, OF_MOUSE_BUTTON_LEFT);  // turns the camera away from the start
        ofNotifyMouseReleased(340, 525, OF_MOUSE_BUTTON_LEFT);
        frame();
        nowMicros = firstPress + row.gapMillis * 1000;
        press(340, 525, OF_MOUSE_BUTTON_LEFT);
        frame();
        const bool atStart = cam->getPosition() == ofVec3f(0, 0, cam->resetDistance) &&
                             cam->getOrientationQuat().zeroRotation();
        EXPECT_EQ(atStart, row.resets);
        EXPECT_EQ(cam->resetDistance, startDistance);
        EXPECT_EQ(cam->getTarget().getPosition(), ofVec3f(0, 0, 0));
        EXPECT_TRUE(cam->dragActive);  // the press is then handled as any other
    }
}

TEST_F(EasyCamTest, AStartTargetIsWhereTheStartPoseAndEveryResetLook) {
    const ofVec3f point(600, 40, 3);
    cam->setStartTarget(point);
    settle();
    const ofVec3f startPosition = point + ofVec3f(0, 0, startDistance);
    EXPECT_EQ(cam->getPosition(), startPosition);
    EXPECT_EQ(cam->getTarget().getPosition(), point);
    EXPECT_TRUE(cam->getOrientationQuat().zeroRotation());
    expectNear(cam->worldToScreen(point, window), {385, 542.5f, 0.98198f}, 1e-3f);

    // An orbit circles the start target; a double press comes back to the start pose.
    const uint64_t firstPress = nowMicros;
    drag(300, 500, 40, 0, OF_MOUSE_BUTTON_LEFT);
    ofNotifyMouseReleased(340, 500, OF_MOUSE_BUTTON_LEFT);
    frame();
    EXPECT_NEAR((cam->getPosition() - point).length(), startDistance, 1e-2f);
    EXPECT_GT(std::fabs(cam->getPosition().x - point.x), 10);
    nowMicros = firstPress + 150 * 1000;
    press(340, 500, OF_MOUSE_BUTTON_LEFT);
    frame();
    EXPECT_EQ(cam->getPosition(), startPosition);
    EXPECT_EQ(cam->getTarget().getPosition(), point);
    EXPECT_TRUE(cam->getOrientationQuat().zeroRotation());
}

TEST_F(EasyCamTest, AGivenStartPoseStandsAsGivenAndADoublePressReturnsThere) {
    const ofVec3f point(120, -40, 7);
    const ofQuaternion turned(25, ofVec3f(0, 1, 0), -10, ofVec3f(1, 0, 0), 5, ofVec3f(0, 0, 1));
    const ofVec3f position(480, 310, 850);
    cam->setStartPose(point, turned, position);
    EXPECT_TRUE(cam->isDistanceSet());
    settle();  // no automatic distance replaces the given one
    EXPECT_EQ(cam->getPosition(), position);
    EXPECT_TRUE(cam->getOrientationQuat() == turned);
    EXPECT_EQ(cam->getTarget().getPosition(), point);

    const uint64_t firstPress = nowMicros;
    drag(300, 500, 40, 10, OF_MOUSE_BUTTON_LEFT);
    ofNotifyMouseReleased(340, 510, OF_MOUSE_BUTTON_LEFT);
    frame();
    EXPECT_NE(cam->getPosition(), position);
    nowMicros = firstPress + 150 * 1000;
    press(340, 510, OF_MOUSE_BUTTON_LEFT);
    frame();
    EXPECT_EQ(cam->getPosition(), position);
    EXPECT_TRUE(cam->getOrientationQuat() == turned);
    EXPECT_EQ(cam->getTarget().getPosition(), point);
}

TEST_F(EasyCamTest, PressesOnTheViewportBorderAreIgnored) {
    struct Row {
        int x, y;
        bool accepted;
    };
    const Row rows[] = {{0, 500, false},   {770, 500, false}, {300, 0, false},
                        {300, 1085, false}, {1, 1, true},     {769, 1084, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.x << "," << row.y);
        TearDown();
        SetUp();
        settle();
        press(row.x, row.y, OF_MOUSE_BUTTON_LEFT);
        frame();
        EXPECT_EQ(cam->dragActive, row.accepted);
        EXPECT_EQ(cam->lastPressTime != 0, row.accepted);
    }
}
