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

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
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

int differingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    int count = 0;
    for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        count += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] || a[i + 3] != b[i + 3];
    }
    return count;
}

struct Pose {
    std::string name;
    ofVec3f position;
    ofQuaternion orientation;
};

// The turn that points the camera's view (its -z) along `direction`.
ofQuaternion facing(const ofVec3f& direction) {
    const ofVec3f forward(0, 0, -1), d = direction.getNormalized();
    const ofVec3f axis = forward.getCrossed(d);
    const float angle = std::acos(std::max(-1.f, std::min(1.f, forward.dot(d)))) * 180 / float(M_PI);
    return axis.length() < 1e-6f ? ofQuaternion(d.z > 0 ? 180 : 0, ofVec3f(0, 1, 0)) : ofQuaternion(angle, axis);
}

// `each` poses of four kinds drawn from `random` around buildScene's tower (x 0..60, levels
// 1..count, z 0..138), for a camera with the clip planes `nearClip` and `farClip`: anywhere inside
// the tower, turned any way; so far off that the far plane cuts through it; a near plane's depth
// from a label of the `selected` system, looking back at its plane, so that the near plane cuts
// labels and lines; and near the labels, rolled any way round the view, so that the sides of the
// view cut them aslant.
std::vector<Pose> randomPoses(std::mt19937& random, int count, const SatelliteSystem& selected, float nearClip,
                              float farClip, int each) {
    std::uniform_real_distribution<float> unit(0, 1);
    const auto between = [&](float low, float high) { return low + (high - low) * unit(random); };
    const auto anyDirection = [&] {
        ofVec3f d;
        do d = ofVec3f(between(-1, 1), between(-1, 1), between(-1, 1));
        while (d.length() > 1 || d.length() < 0.01f);
        return d.getNormalized();
    };
    const auto inTower = [&] { return ofVec3f(between(-5, 65), between(0, float(count) + 5), between(-5, 143)); };
    std::vector<Pose> poses;
    for (int i = 0; i < each; ++i) {
        const std::string n = " " + std::to_string(i);
        poses.push_back({"inside the tower" + n, inTower(), ofQuaternion(between(0, 360), anyDirection())});

        const ofVec3f target = inTower(), away = anyDirection();
        poses.push_back({"far plane through the tower" + n, target + away * (farClip * between(0.8f, 1.05f)),
                         facing(-away)});

        const Satellite& cut = selected.satellites[std::size_t(random() % selected.satellites.size())];
        const ofVec3f look = ofVec3f(between(-0.5f, 0.5f), between(-0.5f, 0.5f), -1).getNormalized();
        const ofVec3f onLabel = cut.position + ofVec3f(between(0, 3), between(-1, 2), 0);
        poses.push_back({"near plane through a label" + n, onLabel - look * (nearClip * between(0.2f, 1.5f)),
                         facing(look)});

        const Satellite& seen = selected.satellites[std::size_t(random() % selected.satellites.size())];
        const ofVec3f from = seen.position + anyDirection() * between(3, 40);
        const ofVec3f at = seen.position + ofVec3f(between(-4, 4), between(-2, 2), 0);
        poses.push_back({"rolled, near the labels" + n, from,
                         ofQuaternion(between(0, 360), ofVec3f(0, 0, 1)) * facing(at - from)});
    }
    return poses;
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

    // The frame with nothing left out, the selection found apart from the program's own
    // description of it: theMesh's wireframe; each system's chain line and, when it is selected,
    // its ring, a line from each satellite to the centre and the line of every checkout of the
    // same day and hour (a plain search of all of them, once for each satellite it matches), then
    // its labels; then the heads-up lists. Every text goes through a bound font, which takes
    // every line of it whatever the view.
    std::vector<unsigned char> unculledFrame() {
        beginFrame();
        ofClear(sceneColors::clearRed, sceneColors::clearGreen, sceneColors::clearBlue, sceneColors::clearAlpha);
        cam.begin(ofGetCurrentViewport());
        ofSetColor(sceneColors::wireframe());
        theMesh.drawWireframe();
        ofVec3f previous(0, 0, 0);
        std::string queries, titles;
        for (const SatelliteSystem& system : systems) {
            ofSetColor(sceneColors::systemLine());
            ofLine(system.center, previous);
            previous = system.center;
            if (!system.selected) continue;
            system.drawRing();
            for (const Satellite& satellite : system.satellites) {
                ofSetColor(sceneColors::satelliteLine());
                ofLine(satellite.position, system.center);
                queries += satellite.text + "\n";
                for (const Pillar& pillar : pillars) {
                    if (pillar.position.x != satellite.position.x || pillar.position.z != satellite.position.z) continue;
                    ofLine(pillar.position, pillar.position + ofVec3f(0, pillar.height, 0));
                    titles += pillar.title + "\n";
                }
            }
            queries += "--- User " + std::to_string(system.userId);
            for (const Satellite& satellite : system.satellites) {
                ofPushMatrix();
                ofTranslate(satellite.position.x, satellite.position.y, satellite.position.z);
                ofScale(0.1f, 0.1f, 0);
                drawWhole(font3D, satellite.text, 0, 0, ofColor(50, 50, 50, 255));
                ofPopMatrix();
            }
        }
        cam.end();
        // The lists 10 and 20 pixels (times the text scale) in from the corners of the picture.
        const float margin = float(10 * textScale);
        drawWhole(fontHud, queries, margin, 2 * margin, ofColor(0, 0, 0, 180));
        const ofRectangle box = fontHud.getStringBoundingBox(titles, 0, 0);
        drawWhole(fontHud, titles, margin, float(int(float(height()) - margin - box.height)), sceneColors::systemLine());
        std::vector<unsigned char> pixels = readAll();
        endFrame();
        return pixels;
    }

    static void drawWhole(ofTrueTypeFont& font, const std::string& text, float x, float y, const ofColor& colour) {
        ofSetColor(colour);
        font.bind();
        font.drawString(text, x, y);
        font.unbind();
    }

    // The pixels that differ between the two drawings of the view from this pose.
    int differingAt(ofApp& app, const ofVec3f& position, const ofQuaternion& orientation) {
        cam.resetTransform();
        cam.setPosition(position);
        cam.setOrientation(orientation);
        const std::vector<unsigned char> reference = unculledFrame();
        return differingPixels(reference, appFrame(app));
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
    struct FixedPose {
        const char* name;
        ofVec3f position;
        ofQuaternion orientation;
        int leftOut;  // -1: some spheres are left out, not all; 0: none may be
    };
    // Views of part of the tower first: each sends the spheres it is the first to see.
    const FixedPose poses[] = {
        {"inside the tower, looking down", ofVec3f(30, 150, 69), ofQuaternion(-90, ofVec3f(1, 0, 0)), -1},
        {"edge-on", ofVec3f(30, 150, 400), ofQuaternion(), -1},
        {"turned and rolled, near the selection", ofVec3f(120, 170, 160),
         ofQuaternion(35, ofVec3f(0, 1, 0)) * ofQuaternion(20, ofVec3f(0, 0, 1)), -1},
        {"looking down through every level", ofVec3f(30, 900, 69), ofQuaternion(-90, ofVec3f(1, 0, 0)), 0},
        {"whole tower in view", ofVec3f(30, 200, 2400), ofQuaternion(), 0},
    };
    for (const FixedPose& pose : poses) {
        SCOPED_TRACE(pose.name);
        EXPECT_EQ(differingAt(app, pose.position, pose.orientation), 0);
        const int drawn = app.getSceneBuffers().getSpheresDrawn();
        if (pose.leftOut < 0) {
            EXPECT_GT(drawn, 0) << "drawn from the buffers";
            EXPECT_LT(drawn, int(systems.size()));
        } else {
            EXPECT_EQ(drawn, int(systems.size()));
        }
    }
}

// Seeded random poses beside the fixed ones, in the program's window and in odd shapes of it, with
// nothing selected and with the tower's system 150 selected.
struct WindowShape {
    int width, height;
    friend std::ostream& operator<<(std::ostream& out, const WindowShape& s) {
        return out << s.width << "x" << s.height;
    }
};

class SceneBuffersShapeGLTest : public SceneBuffersGLTest, public testing::WithParamInterface<WindowShape> {
protected:
    void SetUp() override {
        requestedWidth = GetParam().width;
        requestedHeight = GetParam().height;
        SceneBuffersGLTest::SetUp();
    }
};

TEST_P(SceneBuffersShapeGLTest, RandomPosesGiveThePixelsOfTheRecordsDrawingThemselves) {
    ASSERT_EQ(width(), GetParam().width);
    ASSERT_EQ(height(), GetParam().height);
    buildScene(400, -1);  // nothing selected first, as at the program's start
    ofApp app;
    appFrame(app);
    std::mt19937 random(20270101u + unsigned(GetParam().width) * 7919u + unsigned(GetParam().height));
    const std::vector<Pose> poses = randomPoses(random, 400, systems[150], cam.getNearClip(), cam.getFarClip(), 12);
    for (const bool selection : {false, true}) {
        systems[150].selected = selection;
        for (const Pose& pose : poses) {
            SCOPED_TRACE(pose.name + (selection ? ", system 150 selected" : ", nothing selected"));
            EXPECT_EQ(differingAt(app, pose.position, pose.orientation), 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, SceneBuffersShapeGLTest,
                         testing::Values(WindowShape{770, 1085}, WindowShape{1, 1}, WindowShape{2400, 180},
                                         WindowShape{160, 1900}),
                         [](const testing::TestParamInfo<WindowShape>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
