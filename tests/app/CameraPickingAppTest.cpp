// Picking and the orbit camera seen from outside the process: clicks select the system under the
// pointer and show its ring, satellite lines and pillars; drags turn, zoom and pan the view, and
// a double press brings the start view back.
#include "AppHarness.h"
#include "Gestures.h"
#include "SceneColours.h"

#include "ofCamera.h"
#include "ofColor.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

const ofRectangle window(0, 0, 770, 1085);

// Where the program's camera puts a world point in its start view: at (0, 0, 939.6376) looking
// down -Z, the pose the first frames settle in (in the window as it opens unless said otherwise).
ofVec3f startView(const ofVec3f& world, const ofRectangle& viewport = window) {
    ofCamera camera;
    camera.setPosition(0, 0, 939.6376f);
    camera.setNearClip(9.396376f);
    camera.setFarClip(9396.376f);
    return camera.worldToScreen(world, viewport);
}

bool near(const AppHarness::Rgb& a, const ofColor& c, int tolerance) {
    return std::abs(a.r - c.r) <= tolerance && std::abs(a.g - c.g) <= tolerance && std::abs(a.b - c.b) <= tolerance;
}

// The scene's band of the window: the heads-up lists (top-left, bottom-left) stay outside it.
constexpr int sceneTop = 400, sceneBottom = 650;

const ofColor wireColor(100, 100, 100);

// Three users 12 queries each, ten apart in days, at hours 140 and 141: about a hundred units in
// front of the start camera, so that one scene unit spans some nine pixels and the three systems
// sit left, middle and right on the screen. Their query texts are a single "." so that the labels
// stay small. One checkout matches each user; one matches nobody (same day as the first user,
// another hour).
struct Fixture {
    static constexpr int users = 3;
    static constexpr int firstDay[users] = {-13, -1, 11};
    // Matching checkout of user k: day, hour.
    static constexpr int pillarDay[users] = {-13, 0, 13};
    static constexpr int pillarHour[users] = {140, 141, 140};

    static std::string queries() {
        std::ostringstream out;
        for (int k = 0; k < users; ++k)
            for (int i = 0; i < 12; ++i) out << 100 * (k + 1) << ",.," << firstDay[k] + i % 3 << "," << 140 + i % 2 << "\n";
        return out.str();
    }
    static std::string checkouts() {
        std::ostringstream out;
        for (int k = 0; k < users; ++k) out << "Match " << k << "," << pillarDay[k] << "," << pillarHour[k] << "\n";
        out << "No match,-12,142\n";
        return out.str();
    }
    // Centre of system k: mean of its satellites (scene x = 2 day, y = level, z = 6 hour).
    static ofVec3f centre(int k) { return {2.0f * (firstDay[k] + 1), float(k + 1), 6 * 140.5f}; }
    static ofVec3f pillarFoot(int k) { return {2.0f * pillarDay[k], 0, 6.0f * pillarHour[k]}; }
};
constexpr int Fixture::firstDay[];
constexpr int Fixture::pillarDay[];
constexpr int Fixture::pillarHour[];

// The fixture's system whose centre, in the start view, lies nearest to (x, y).
int nearestSystem(float x, float y, const ofRectangle& viewport = window) {
    int nearest = 0;
    for (int k = 1; k < Fixture::users; ++k) {
        const ofVec3f a = startView(Fixture::centre(k), viewport), b = startView(Fixture::centre(nearest), viewport);
        if (std::hypot(a.x - x, a.y - y) < std::hypot(b.x - x, b.y - y)) nearest = k;
    }
    return nearest;
}

std::string clickedLine(int k) {
    return "Index clicked: " + std::to_string(k) + "\n";
}


// The settled picture; the test fails when the view keeps changing.
AppHarness::Image steadyShot(AppHarness& app) {
    const AppHarness::Image shot = app.steadyScreenshot();
    EXPECT_TRUE(shot.valid()) << "the picture kept changing";
    return shot;
}

struct Blob {
    int count = 0;
    float x = 0, y = 0;  // centroid
};
// The wireframe's grey pixels, right of the heads-up query list (which runs down the left edge
// for a user with many queries).
Blob wireframe(const AppHarness::Image& shot) {
    Blob blob;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 120; x < shot.width; ++x)
            if (near(shot.pixel(x, y), wireColor, 25)) {
                ++blob.count;
                blob.x += x;
                blob.y += y;
            }
    if (blob.count) {
        blob.x /= blob.count;
        blob.y /= blob.count;
    }
    return blob;
}

// One user of 200 queries: a sphere of radius 20 around (100, 1, 3), right of the target (the
// origin), in the start view's image plane.
std::string oneBigSystem() {
    std::ostringstream out;
    for (int i = 0; i < 200; ++i) out << "7,.," << 49 + i % 3 << "," << i % 2 << "\n";
    return out.str();
}

}  // namespace

TEST(CameraPickingApp, ClickOnEachSystemSelectsItAndShowsItsRingLinesAndPillars) {
    AppHarness app(AppHarness::Options().withTables(Fixture::queries(), Fixture::checkouts()));
    ASSERT_TRUE(app.startAndLoad()) << app.lastError();
    ASSERT_TRUE(app.waitForStdout("3 systems\n")) << app.stdoutText();
    const AppHarness::Image before = steadyShot(app);

    // The systems' screen columns: a third of the window around each projected centre.
    auto region = [](int k) {
        const float x = startView(Fixture::centre(k)).x;
        return std::make_pair(int(x) - 110, int(x) + 110);
    };
    const ofVec3f noMatch = startView({-24, 0, 852});
    EXPECT_EQ(before.countIn(0, 0, 769, 1084, satelliteHue), 0) << "nothing is selected at start";

    // Each with another button: any button selects.
    const AppHarness::Button buttons[Fixture::users] = {AppHarness::Left, AppHarness::Middle, AppHarness::Right};
    for (int k = 0; k < Fixture::users; ++k) {
        SCOPED_TRACE(testing::Message() << "system " << k << ", button " << buttons[k]);
        const ofVec3f centre = startView(Fixture::centre(k));
        ASSERT_TRUE(app.moveMouse(int(std::lround(centre.x)), int(std::lround(centre.y))));
        ASSERT_TRUE(app.click(buttons[k]));
        ASSERT_TRUE(app.waitForStdout("Index clicked: " + std::to_string(k) + "\n")) << app.stdoutText();
        EXPECT_EQ(app.countInStdout("Index clicked: "), k + 1) << app.stdoutText();

        const AppHarness::Image shot = steadyShot(app);
        const auto [left, right] = region(k);

        // Its pillar: a line in the satellites' colour from the ground up to the top level (3).
        const ofVec3f foot = startView(Fixture::pillarFoot(k));
        const ofVec3f top = startView(Fixture::pillarFoot(k) + ofVec3f(0, 3, 0));
        int rowsWithPillar = 0;
        for (int y = int(top.y) + 2; y <= int(foot.y) - 2; ++y)
            rowsWithPillar += shot.countIn(int(foot.x) - 2, y, int(foot.x) + 2, y, satelliteHue) > 0;
        // Its upper part may hide behind the sphere of the system it rises through.
        EXPECT_GE(rowsWithPillar, int(foot.y - top.y) / 3) << "pillar from " << foot.y << " to " << top.y;
        // The checkout of another hour rises nowhere.
        EXPECT_EQ(shot.countIn(int(noMatch.x) - 2, int(noMatch.y) - 30, int(noMatch.x) + 2, int(noMatch.y) - 4,
                               satelliteHue),
                  0);

        // Satellite lines and pillars only round the selected system.
        EXPECT_GT(shot.countIn(left, sceneTop, right, sceneBottom, satelliteHue), 15);
        for (int j = 0; j < Fixture::users; ++j) {
            if (j == k) continue;
            const auto [otherLeft, otherRight] = region(j);
            EXPECT_EQ(shot.countIn(otherLeft, sceneTop, otherRight, sceneBottom, satelliteHue), 0)
                << "round system " << j;
        }
        // The ring: in the chain's red, edge-on in this view, wider than the chain line alone.
        const long redBefore = before.countIn(left, sceneTop, right, sceneBottom, chainHue);
        const long redAfter = shot.countIn(left, sceneTop, right, sceneBottom, chainHue);
        EXPECT_GT(redAfter, redBefore + 40) << "red pixels before " << redBefore << ", after " << redAfter;
    }
    ASSERT_TRUE(app.key("Escape"));
    EXPECT_TRUE(app.waitForExit().exited);
}

// Whether the process is stopped (by SIGSTOP), from the kernel's record.
bool stopped(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t end = line.rfind(')');
    return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'T';
}

// Runs `events` while the program is stopped, so that it takes them all from one batch.
void inOneBatch(AppHarness& app, const std::function<bool()>& events) {
    ASSERT_TRUE(app.sendSignal(SIGSTOP));
    ASSERT_TRUE(AppHarness::waitUntil([&] { return stopped(app.pid()); }, 10));
    const bool sent = events();
    ASSERT_TRUE(app.sendSignal(SIGCONT));
    ASSERT_TRUE(sent);
}

// The pointer rests over the window from the start (Xvfb puts it in the middle of its screen
// before the window exists), and later the window moves under it: no motion is reported either
// time, and each press must pick at the pointer. A press followed by motion before the program
// handles it (a click that turns into a drag within one frame, the usual case when frames are
// slow) picks where the button went down, not where the pointer got to.
TEST(CameraPickingApp, APressPicksWhereThePointerWasWhenTheButtonWentDown) {
    AppHarness app(AppHarness::Options().withTables(Fixture::queries(), Fixture::checkouts()));
    ASSERT_TRUE(app.startAndLoad()) << app.lastError();
    ASSERT_TRUE(app.waitForStdout("3 systems\n")) << app.stdoutText();
    steadyShot(app);  // the start view is in place
    const AppHarness::Point pointer = app.pointer();
    const AppHarness::Geometry g = app.geometry();
    ASSERT_TRUE(pointer.valid && g.valid);

    const int resting = nearestSystem(float(pointer.x - g.x), float(pointer.y - g.y));
    ASSERT_NE(resting, 0) << "the pointer rests nearest the system that a press at the origin selects";
    ASSERT_TRUE(app.click(AppHarness::Left));
    ASSERT_TRUE(app.waitForStdout("Index clicked: ")) << app.stdoutText();
    EXPECT_EQ(app.countInStdout(clickedLine(resting)), 1) << app.stdoutText();

    // The window moves so that the resting pointer sits on system 1's centre.
    const ofVec3f centre = startView(Fixture::centre(1));
    ASSERT_TRUE(app.moveWindow(pointer.x - int(std::lround(centre.x)), pointer.y - int(std::lround(centre.y))));
    ASSERT_TRUE(app.click(AppHarness::Left));
    ASSERT_TRUE(app.waitForStdout("Index clicked: ", 30, 2)) << app.stdoutText();
    EXPECT_EQ(app.countInStdout(clickedLine(1)), 1) << app.stdoutText();

    // Down over system 0, then on to system 2 before the program sees the press.
    const ofVec3f from = startView(Fixture::centre(0)), to = startView(Fixture::centre(2));
    ASSERT_TRUE(app.moveMouse(int(std::lround(from.x)), int(std::lround(from.y))));
    inOneBatch(app, [&] {
        return app.mouseDown(AppHarness::Left) && app.moveMouse(int(std::lround(to.x)), int(std::lround(to.y)));
    });
    ASSERT_TRUE(app.waitForStdout("Index clicked: ", 30, 3)) << app.stdoutText();
    ASSERT_TRUE(app.mouseUp(AppHarness::Left));
    EXPECT_EQ(app.countInStdout(clickedLine(0)), 1) << app.stdoutText();

    ASSERT_TRUE(app.key("Escape"));
    EXPECT_TRUE(app.waitForExit().exited);
}

// The window halves its width and a press comes in the same batch of events: the press must
// pick in the window as it now is, not with the viewport of the frame drawn before the resize.
TEST(CameraPickingApp, APressArrivingWithAResizePicksInTheResizedWindow) {
    AppHarness app(AppHarness::Options().withTables(Fixture::queries(), Fixture::checkouts()));
    ASSERT_TRUE(app.startAndLoad()) << app.lastError();
    ASSERT_TRUE(app.waitForStdout("3 systems\n")) << app.stdoutText();
    steadyShot(app);

    const ofRectangle narrow(0, 0, 385, 1085);
    const ofVec3f target = startView(Fixture::centre(1), narrow);
    ASSERT_NE(nearestSystem(target.x, target.y), 1) << "the old viewport would pick system 1 there too";
    ASSERT_TRUE(app.moveMouse(int(std::lround(target.x)), int(std::lround(target.y))));

    inOneBatch(app, [&] { return app.resizeWindow(int(narrow.width), int(narrow.height)) && app.mouseDown(AppHarness::Left); });
    ASSERT_TRUE(app.waitForStdout("Index clicked: ")) << app.stdoutText();
    ASSERT_TRUE(app.mouseUp(AppHarness::Left));
    EXPECT_EQ(app.countInStdout(clickedLine(1)), 1) << app.stdoutText();

    ASSERT_TRUE(app.key("Escape"));
    EXPECT_TRUE(app.waitForExit().exited);
}

TEST(CameraPickingApp, DragsTurnZoomAndPanAndADoublePressRestoresTheStartView) {
    AppHarness app(AppHarness::Options().withTables(oneBigSystem(), ""));
    ASSERT_TRUE(app.startAndLoad()) << app.lastError();
    ASSERT_TRUE(app.waitForStdout("1 systems\n")) << app.stdoutText();

    // Select the only system first, so that the later presses change nothing but the view.
    const ofVec3f centre = startView({100, 1, 3});
    ASSERT_TRUE(app.moveMouse(int(centre.x), int(centre.y)));
    ASSERT_TRUE(app.click(AppHarness::Left));
    ASSERT_TRUE(app.waitForStdout("Index clicked: 0\n"));
    const AppHarness::Image start = steadyShot(app);
    const Blob startBlob = wireframe(start);
    ASSERT_GT(startBlob.count, 100);
    EXPECT_NEAR(startBlob.x, centre.x, 5);

    // Left drag to the right inside the circle: the camera orbits the origin to its left, so
    // the sphere (right of the origin) swings towards the middle and away from the viewer.
    drag(app, 285, 700, 200, 0, AppHarness::Left);
    const Blob turned = wireframe(steadyShot(app));
    EXPECT_LT(turned.x, startBlob.x - 20) << "turned from " << startBlob.x << " to " << turned.x;

    // Two presses within 200 ms: back to the start view, pixel for pixel. What follows measures
    // from the start view, so it cannot go on without it.
    ASSERT_EQ(doublePressUntilReset(app, start), 0);

    // Right drag upwards: the camera moves towards the target, the sphere grows.
    drag(app, 385, 900, 0, -300, AppHarness::Right);
    const Blob zoomed = wireframe(steadyShot(app));
    EXPECT_GT(zoomed.count, startBlob.count * 1.15) << "grey pixels " << startBlob.count << " -> " << zoomed.count;
    EXPECT_GT(zoomed.x, startBlob.x + 15) << "it also moves outwards from the centre";

    // Back to the start, then the m key held with a left drag: a pan, the scene follows the
    // pointer without turning or growing.
    ASSERT_EQ(doublePressUntilReset(app, start), 0);
    ASSERT_TRUE(app.keyDown("m"));
    drag(app, 385, 700, -80, 60, AppHarness::Left);
    ASSERT_TRUE(app.keyUp("m"));
    const Blob panned = wireframe(steadyShot(app));
    // The camera moves by half the pointer's motion times distance / viewport width (x) or
    // height (y): 48.8 and 26 units, which the sphere, near the image plane, shows as pixels.
    EXPECT_NEAR(panned.x, startBlob.x - 48.8f, 4);
    EXPECT_NEAR(panned.y, startBlob.y + 26, 4);
    EXPECT_NEAR(panned.count, startBlob.count, startBlob.count * 0.1);

    ASSERT_TRUE(app.key("Escape"));
    EXPECT_TRUE(app.waitForExit().exited);
}

TEST(CameraPickingApp, AControlClickReleasedAfterControlLeavesNoButtonHeld) {
    AppHarness app(AppHarness::Options().withTables(oneBigSystem(), ""));
    ASSERT_TRUE(app.startAndLoad()) << app.lastError();
    ASSERT_TRUE(app.waitForStdout("1 systems\n")) << app.stdoutText();

    // Control down, button down, Control up, button up: each held over several frames.
    ASSERT_TRUE(app.moveMouse(385, 700));
    ASSERT_TRUE(app.keyDown("Control_L"));
    AppHarness::sleepSeconds(0.15);
    ASSERT_TRUE(app.mouseDown(AppHarness::Left));
    AppHarness::sleepSeconds(0.15);
    ASSERT_TRUE(app.keyUp("Control_L"));
    AppHarness::sleepSeconds(0.15);
    ASSERT_TRUE(app.mouseUp(AppHarness::Left));
    ASSERT_TRUE(app.waitForStdout("Index clicked: 0\n"));
    const AppHarness::Image before = steadyShot(app);

    // Plain moves with nothing held: a stuck button would zoom on every one of them.
    // (Each to a new spot: a move to where the pointer already is never completes.)
    for (int i = 1; i <= 10; ++i) {
        ASSERT_TRUE(app.moveMouse(385 + 20 * (i % 2), 700 - 30 * i));
        AppHarness::sleepSeconds(0.05);
    }
    EXPECT_EQ(steadyShot(app).differingPixels(before), 0);

    ASSERT_TRUE(app.key("Escape"));
    EXPECT_TRUE(app.waitForExit().exited);
}
