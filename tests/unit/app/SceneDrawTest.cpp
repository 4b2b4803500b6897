// The scene's drawing calls, recorded without a window: the chain line, the ring, the satellite
// lines, the pillars matched by day and hour, and the heads-up strings a selected system builds.
#include "AppState.h"
#include "RecordingRenderer.h"
#include "SatelliteSystem.h"
#include "ofApp.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const ofColor red(255, 154, 154, 255);  // fromHsb(0, 100, 255, 255)
const ofColor satelliteColor = ofColor::fromHsb(170, 100, 150, 255);

Query query(const std::string& text, int day, int hour) {
    Query q;
    q.text = text;
    q.userId = 42;
    q.day = day;
    q.hour = hour;
    return q;
}

class SceneDrawTest : public testing::Test {
protected:
    void SetUp() override { resetAppStateForTesting(); }
    void TearDown() override { resetAppStateForTesting(); }

    RecordingRenderer::Guard renderer;
};

}  // namespace

TEST_F(SceneDrawTest, UnselectedSystemDrawsOnlyItsChainLine) {
    SatelliteSystem system(42, {query("a", 0, 0), query("b", 4, 0)});
    hudTextSystems = "kept";
    hudTextPillars = "kept too";
    system.draw(ofVec3f(7, 8, 9));

    ASSERT_EQ(renderer->lines.size(), 1u);
    EXPECT_EQ(renderer->lines[0].from, ofVec3f(2, 1, 0));
    EXPECT_EQ(renderer->lines[0].to, ofVec3f(7, 8, 9));
    EXPECT_EQ(renderer->lines[0].color, red);
    EXPECT_TRUE(renderer->circles.empty());
    EXPECT_EQ(hudTextSystems, "kept");
    EXPECT_EQ(hudTextPillars, "kept too");
    const std::vector<std::string> expected = {"pushMatrix", "setColor 255 154 154 255",
                                               "drawLine 2 1 0 7 8 9", "popMatrix"};
    EXPECT_EQ(renderer->calls, expected);
}

TEST_F(SceneDrawTest, SelectedSystemDrawsRingAndSatelliteLinesAndBuildsTheQueryList) {
    SatelliteSystem system(42, {query("a", 0, 0), query("b", 4, 0), query("c", 2, 6)});
    system.selected = true;
    hudTextPillars = "stale";
    system.draw(ofVec3f(0, 0, 0));

    EXPECT_EQ(hudTextSystems, "a\nb\nc\n--- User 42");
    EXPECT_EQ(hudTextPillars, "");  // nothing matches: emptied, nothing appended

    // The ring: unfilled, red, around the centre (2, 1, 2) turned into the horizontal plane,
    // with twice the radius (the farthest satellite, c, lies 4 away).
    const auto& calls = renderer->calls;
    const auto ring = std::find(calls.begin(), calls.end(), "setFillMode 0");
    ASSERT_NE(ring, calls.end());
    const std::vector<std::string> ringCalls(ring - 1, std::min(ring + 6, calls.end()));
    const std::vector<std::string> expectedRing = {"pushMatrix",      "setFillMode 0", "setColor 255 154 154 255",
                                                   "translate 2 1 2", "rotateX 90",    "drawCircle 0 0 0 8",
                                                   "popMatrix"};
    EXPECT_EQ(ringCalls, expectedRing);
    EXPECT_FALSE(renderer->filled);  // the fill setting is not restored

    // The chain line, then one line per satellite to the centre, in the satellites' colour.
    ASSERT_EQ(renderer->lines.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(renderer->lines[i + 1].from, system.satellites[i].position);
        EXPECT_EQ(renderer->lines[i + 1].to, system.center);
        EXPECT_EQ(renderer->lines[i + 1].color, satelliteColor);
    }
}

TEST_F(SceneDrawTest, UserLineCarriesTheSignOfTheId) {
    SatelliteSystem system(-7, {query("only", 0, 0)});
    system.selected = true;
    system.draw(ofVec3f(0, 0, 0));
    EXPECT_EQ(hudTextSystems, "only\n--- User -7");
}

TEST_F(SceneDrawTest, PillarsMatchByExactDayAndHour) {
    // Satellites 0 and 2 share day 4, hour 6; satellite 1 sits at day 10, hour 12.
    SatelliteSystem system(42, {query("a", 4, 6), query("b", 10, 12), query("c", 4, 6)});
    system.selected = true;
    pillars = {
        Pillar(ofVec3f(4, 0, 6), "twice", 3),        // matches a and c
        Pillar(ofVec3f(4, 0, 12), "other hour", 3),  // same day as a and c, another hour
        Pillar(ofVec3f(10, 0, 12), "once", 3),       // matches b
        Pillar(ofVec3f(12, 0, 6), "other day", 3),
    };
    system.draw(ofVec3f(0, 0, 0));

    EXPECT_EQ(hudTextPillars, "twice\nonce\ntwice\n");
    std::vector<RecordingRenderer::Line> pillarLines;
    for (const auto& line : renderer->lines) {
        if (line.from.y == 0) pillarLines.push_back(line);
    }
    ASSERT_EQ(pillarLines.size(), 3u);
    const ofVec3f feet[] = {{4, 0, 6}, {10, 0, 12}, {4, 0, 6}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pillarLines[i].from, feet[i]);
        EXPECT_EQ(pillarLines[i].to, feet[i] + ofVec3f(0, 3, 0));  // up to the top level
        EXPECT_EQ(pillarLines[i].color, satelliteColor);
    }
}

TEST_F(SceneDrawTest, FrameClearsEntersTheCameraAndChainsTheSystems) {
    SatelliteSystem first(1, {query("a", 0, 0)});
    SatelliteSystem second(2, {query("b", 8, 6)});
    systems = {first, second};
    ofApp app;
    app.draw();

    const auto& calls = renderer->calls;
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "clear 255 255 250 255");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "pushView"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "popView"), 1);
    const auto mesh = std::find(calls.begin(), calls.end(), "drawMesh 1 650");  // wireframe
    ASSERT_NE(mesh, calls.end());
    EXPECT_EQ(*(mesh - 1), "setColor 100 100 100 255");

    // Between the camera's begin and end: the first system joins the origin, the second the first.
    ASSERT_EQ(renderer->lines.size(), 2u);
    EXPECT_EQ(renderer->lines[0].from, ofVec3f(0, 1, 0));
    EXPECT_EQ(renderer->lines[0].to, ofVec3f(0, 0, 0));
    EXPECT_EQ(renderer->lines[1].from, ofVec3f(8, 2, 6));
    EXPECT_EQ(renderer->lines[1].to, ofVec3f(0, 1, 0));
    const auto popView = std::find(calls.begin(), calls.end(), "popView");
    const auto lastLine = std::find(calls.begin(), calls.end(), "drawLine 8 2 6 0 1 0");
    EXPECT_TRUE(mesh < lastLine && lastLine < popView);
}
