/*
 * Checks that a camera pose survives the trip through its one-line text form, and that bad text is
 * refused with a message naming the problem. parseCameraView returns an empty string on success
 * and otherwise the problem, filling the view passed to it only when the whole text is good. The
 * round trip runs from a camera through viewOf, formatCameraView and parseCameraView, then through
 * startFromView into a second camera.
 */
#include "CameraView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The orientation is a turn of 30 degrees about Y: sin 15 and cos 15 degrees to nine digits. Its
// length must be 1, or the parser would refuse it.
const std::string sample = "target=12.5,-3,0:orientation=0,0.258819044,0,0.965925813:position=250.25,-3,433.5";

TEST(CameraView, ReadsTheThreePartsAndWritesThemBackAsTheyWere) {
    CameraView view;
    ASSERT_EQ(parseCameraView(sample, view), "");
    EXPECT_EQ(view.target, ofVec3f(12.5f, -3, 0));
    EXPECT_TRUE(view.orientation == ofQuaternion(0, 0.258819044f, 0, 0.965925813f));
    EXPECT_EQ(view.position, ofVec3f(250.25f, -3, 433.5f));
    EXPECT_EQ(formatCameraView(view), sample);
}

// Nine digits give every float back: a pose read from its own text is the same pose, bit for bit,
// whatever its numbers (here ones with no short decimal form).
TEST(CameraView, APoseWrittenAndReadAgainIsTheSameBitForBit) {
    ofEasyCam camera;
    camera.disableMouseInput();
    const ofQuaternion turned(37.3f, ofVec3f(0.6f, 0.64f, 0.48f), 11.1f, ofVec3f(1, 0, 0), -71.7f, ofVec3f(0, 0, 1));
    // 123456.789 is held as 123456.7890625, the nearest float, yet its nine-digit text reads back
    // to that same float.
    camera.setStartPose(ofVec3f(1.0f / 3, -1e-7f, 123456.789f), turned, ofVec3f(-0.1f, 2e20f, 939.63757f));
    const CameraView written = viewOf(camera);
    CameraView read;
    ASSERT_EQ(parseCameraView(formatCameraView(written), read), "");
    EXPECT_EQ(read.target, written.target);
    EXPECT_TRUE(read.orientation == written.orientation);
    EXPECT_EQ(read.position, written.position);

    ofEasyCam again;
    again.disableMouseInput();
    startFromView(again, read);
    EXPECT_EQ(again.getModelViewMatrix().getPtr()[0], camera.getModelViewMatrix().getPtr()[0]);
    // EXPECT_EQ allows floats no tolerance, so a change in the last bit of one number can fail
    // here.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(again.getModelViewMatrix().getPtr()[i], camera.getModelViewMatrix().getPtr()[i]) << i;
    }
    EXPECT_EQ(again.getTarget().getPosition(), camera.getTarget().getPosition());
}

// Splitting at colons makes the empty text one part and a trailing colon a fourth, empty part.
// 1e39 is refused because a float ends near 3.4e38.
TEST(CameraView, AMalformedViewNamesTheBadPartAndChangesNothing) {
    const struct {
        std::string text;
        const char* problem;
    } cases[] = {
        {"", "1 parts where 3 belong (target=X,Y,Z:orientation=X,Y,Z,W:position=X,Y,Z)"},
        {"target=0,0,0:orientation=0,0,0,1", "2 parts where 3 belong (target=X,Y,Z:orientation=X,Y,Z,W:position=X,Y,Z)"},
        {sample + ":", "4 parts where 3 belong (target=X,Y,Z:orientation=X,Y,Z,W:position=X,Y,Z)"},
        {"position=0,0,1:orientation=0,0,0,1:target=0,0,0", "\"position=0,0,1\" where target=... belongs"},
        {"target=0,0:orientation=0,0,0,1:position=0,0,1", "target: 2 numbers, 3 needed"},
        {"target=0,0,0:orientation=0,0,1:position=0,0,1", "orientation: 3 numbers, 4 needed"},
        {"target=0,0,0:orientation=0,0,0,1:position=0,0,1,2", "position: 4 numbers, 3 needed"},
        {"target=0,x,0:orientation=0,0,0,1:position=0,0,1", "target: \"x\" is not a number"},
        {"target=0,0,0:orientation=0,0,0,1:position=0,,1", "position: \"\" is not a number"},
        {"target=0,0,0:orientation=0,0,0,1:position=0,0,1e", "position: \"1e\" is not a number"},
        {"target=0,0,0:orientation=0,0,0,1:position=0, 0,1", "position: \" 0\" is not a number"},
        {"target=nan,0,0:orientation=0,0,0,1:position=0,0,1", "target: \"nan\" is not a number"},
        {"target=0,0,0:orientation=0,0,0,1:position=0,1e39,1", "position: \"1e39\" is not a number"},
        {"target=0,0,0:orientation=0,0,0,2:position=0,0,1", "orientation: length 2, a unit quaternion (length 1) needed"},
        {"target=0,0,0:orientation=0,0,0,0:position=0,0,1", "orientation: length 0, a unit quaternion (length 1) needed"},
        {"Target=0,0,0:orientation=0,0,0,1:position=0,0,1", "\"Target=0,0,0\" where target=... belongs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CameraView view;
        // No case has 7,8,9 as its target, so a parser that stored a good target before refusing a
        // later part would be caught.
        view.target = ofVec3f(7, 8, 9);
        EXPECT_EQ(parseCameraView(c.text, view), c.problem);
        EXPECT_EQ(view.target, ofVec3f(7, 8, 9));
    }
}

}  // namespace
