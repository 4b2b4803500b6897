// The frame drawn from the scene's own buffers against the frame every record draws itself, in a
// real context: the same pixels at every pose (spheres out of view left out), and nothing of the
// scene sent to the driver again once it is up, with or without a selection.
#include "GLContext.h"

#include "AppState.h"
#include "DatasetLoader.h"
#include "HeadsUp.h"
#include "SceneColors.h"
#include "ofApp.h"
#include "ofGraphics.h"
#include "ofVbo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A tower of `count` systems of 10 to 69 queries spread over days 0..30 and hours 0..23, and
// checkouts on the same grid, with system `selected` selected (none when negative).
void buildScene(int count, int selected) {
    setupMesh();
    for (int u = 0; u < count; ++u) {
        std::vector<Query> queries(std::size_t(10 + (u * 7) % 60));
        for (std::size_t i = 0; i < queries.size(); ++i) {
            queries[i].userId = u;
            queries[i].text = "query " + std::to_string(i);
            // Every twentieth query repeats a day and hour: its line and pillars are drawn again.
            queries[i].day = int((u * 3 + int(i % 20)) % 31) * dayFactor;
            queries[i].hour = int((u + int(i % 20) * 5) % 24) * hourFactor;
        }
        systems.emplace_back(u, queries);
    }
    for (int p = 0; p < 600; ++p) {  // two checkouts at each of 300 days and hours
        pillars.emplace_back(ofVec3f(float((p % 300 * 11) % 31 * dayFactor), 0, float((p % 300 * 13) % 24 * hourFactor)),
                             "title " + std::to_string(p), float(globalY));
    }
    appendFaceNormals();
    if (selected >= 0) systems[std::size_t(selected)].selected = true;
}

class SceneBuffersGLTest : public GLContextTest {
protected:
    void SetUp() override {
        samples = 4;  // as the program's window
        GLContextTest::SetUp();
        resetAppStateForTesting();
        ofTrueTypeFont::setGlobalDpi(72);
        font3D.loadFont(SATELLITES_SOURCE_DIR "/data/courier_new.ttf", 50, true, true, true, 0.3f, 0);
        fontHud.loadFont(SATELLITES_SOURCE_DIR "/data/courier_new.ttf", 12, true, true, true, 0.3f, 0);
        ofEnableAlphaBlending();
        ofEnableDepthTest();
    }
    void TearDown() override {
        resetAppStateForTesting();
        GLContextTest::TearDown();
    }

    std::vector<unsigned char> appFrame(ofApp& app) {
        beginFrame();
        app.draw();
        std::vector<unsigned char> pixels = readAll();
        endFrame();
        return pixels;
    }

    // The frame as the records draw it themselves: theMesh's wireframe, then each system's draw
    // and, when selected, its labels.
    std::vector<unsigned char> plainFrame() {
        beginFrame();
        ofClear(sceneColors::clearRed, sceneColors::clearGreen, sceneColors::clearBlue, sceneColors::clearAlpha);
        cam.begin(ofGetCurrentViewport());
        ofSetColor(sceneColors::wireframe());
        ofApp::drawScenePlainly();
        cam.end();
        drawHeadsUp(int(ofGetCurrentViewport().height));
        std::vector<unsigned char> pixels = readAll();
        endFrame();
        return pixels;
    }

    // Bytes the frames after the first hand to the driver (the largest of three frames).
    std::uint64_t steadyFrameBytes(ofApp& app) {
        appFrame(app);
        std::uint64_t most = 0;
        for (int frame = 0; frame < 3; ++frame) {
            const std::uint64_t before = ofVbo::getBytesUploaded();
            appFrame(app);
            most = std::max(most, ofVbo::getBytesUploaded() - before);
        }
        return most;
    }
};

int differingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    int count = 0;
    for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        count += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] || a[i + 3] != b[i + 3];
    }
    return count;
}

// What a frame sends is the selected system's own few lines and texts, whatever the size of the
// scene: the spheres and the chain stay where they went up, though the labels and the heads-up
// text are drawn between them.
TEST_F(SceneBuffersGLTest, FramesAfterTheFirstSendNothingThatGrowsWithTheScene) {
    for (const int selected : {-1, 1}) {
        SCOPED_TRACE(selected);
        std::uint64_t bytes[2];
        int i = 0;
        for (const int count : {3, 400}) {
            resetAppStateForTesting();
            buildScene(count, selected);
            ofApp app;
            bytes[i++] = steadyFrameBytes(app);
        }
        EXPECT_EQ(bytes[1], bytes[0]);
        if (selected < 0) {
            EXPECT_EQ(bytes[0], 0u);
        }
    }
}

// A sphere's positions go up the first time it is in view: a view of part of the tower sends part
// of them, the whole tower then the rest (and again what the smaller room held), and views seen
// before send nothing.
TEST_F(SceneBuffersGLTest, SpheresGoUpWhenTheyFirstComeIntoView) {
    buildScene(400, -1);
    const std::uint64_t allPositions = std::uint64_t(theMesh.getNumVertices()) * sizeof(ofVec3f);
    const std::uint64_t oneSphere = allPositions / systems.size();
    ofApp app;
    const auto sentBy = [&](ofVec3f position, ofQuaternion orientation) {
        cam.resetTransform();
        cam.setPosition(position);
        cam.setOrientation(orientation);
        const std::uint64_t before = ofVbo::getBytesUploaded();
        appFrame(app);
        return ofVbo::getBytesUploaded() - before;
    };
    const ofQuaternion down(-90, ofVec3f(1, 0, 0));
    // Besides positions, the first frame sends one sphere's indices and the chain.
    const std::uint64_t others = SatelliteSystem::unitSphere().getIndices().size() * sizeof(unsigned int) +
                                 2 * systems.size() * sizeof(ofVec3f);
    const std::uint64_t part = sentBy(ofVec3f(30, 150, 69), down) - others;
    EXPECT_EQ(part % oneSphere, 0u);
    EXPECT_GT(part, 0u);
    EXPECT_LT(part, allPositions / 2);
    EXPECT_EQ(sentBy(ofVec3f(30, 150, 69), down), 0u) << "the same view again";
    const std::uint64_t rest = sentBy(ofVec3f(30, 200, 2400), ofQuaternion());
    EXPECT_GE(rest, allPositions - part);
    EXPECT_LE(rest, allPositions);
    EXPECT_EQ(sentBy(ofVec3f(30, 150, 69), down), 0u) << "back to the first view";
    EXPECT_EQ(sentBy(ofVec3f(30, 200, 2400), ofQuaternion()), 0u) << "the whole tower again";
}

// Every pixel as the records draw it, at poses that see the whole tower, stand inside it, look
// along the systems' planes, look down through all of them, and see only part of it.
TEST_F(SceneBuffersGLTest, EveryPoseGivesThePixelsOfTheRecordsDrawingThemselves) {
    buildScene(400, 150);
    ofApp app;
    appFrame(app);
    ASSERT_FALSE(hudTextPillars.empty()) << "the selection meets checkouts";
    struct Pose {
        const char* name;
        ofVec3f position;
        ofQuaternion orientation;
        int leftOut;  // -1: some spheres are left out, not all; 0: none may be
    };
    // Views of part of the tower first: each sends the spheres it is the first to see.
    const Pose poses[] = {
        {"inside the tower, looking down", ofVec3f(30, 150, 69), ofQuaternion(-90, ofVec3f(1, 0, 0)), -1},
        {"edge-on", ofVec3f(30, 150, 400), ofQuaternion(), -1},
        {"turned and rolled, near the selection", ofVec3f(120, 170, 160),
         ofQuaternion(35, ofVec3f(0, 1, 0)) * ofQuaternion(20, ofVec3f(0, 0, 1)), -1},
        {"looking down through every level", ofVec3f(30, 900, 69), ofQuaternion(-90, ofVec3f(1, 0, 0)), 0},
        {"whole tower in view", ofVec3f(30, 200, 2400), ofQuaternion(), 0},
    };
    for (const Pose& pose : poses) {
        SCOPED_TRACE(pose.name);
        cam.resetTransform();
        cam.setPosition(pose.position);
        cam.setOrientation(pose.orientation);
        const std::vector<unsigned char> plain = plainFrame();
        const std::vector<unsigned char> buffered = appFrame(app);
        EXPECT_EQ(differingPixels(plain, buffered), 0);
        const int drawn = app.getSceneBuffers().getSpheresDrawn();
        if (pose.leftOut < 0) {
            EXPECT_GT(drawn, 0) << "drawn from the buffers";
            EXPECT_LT(drawn, int(systems.size()));
        } else {
            EXPECT_EQ(drawn, int(systems.size()));
        }
    }
}

}  // namespace
