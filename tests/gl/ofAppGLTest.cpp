// The application's set-up and its query labels, run in a real context from an installation laid
// out as the program finds its data: <root>/x/y/z is the working directory, <root>/data the data.
#include "GLContext.h"

#include "AppState.h"
#include "Satellite.h"
#include "ofApp.h"
#include "ofEvents.h"
#include "ofGraphics.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class AppGLTest : public GLContextTest {
protected:
    void SetUp() override {
        GLContextTest::SetUp();
        char pattern[] = "/tmp/satellites-app-gl-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        fs::create_directories(root / "x/y/z");
        fs::create_directories(root / "data");
        fs::copy_file(SATELLITES_SOURCE_DIR "/data/courier_new.ttf", root / "data/courier_new.ttf");
        previousDirectory = fs::current_path();
        fs::current_path(root / "x/y/z");
        resetAppStateForTesting();
    }
    void TearDown() override {
        resetAppStateForTesting();
        fs::current_path(previousDirectory);
        fs::remove_all(root);
        GLContextTest::TearDown();
    }
    void writeData(const std::string& name, const std::string& text) {
        std::ofstream(root / "data" / name, std::ios::binary) << text;
    }

    fs::path root, previousDirectory;
};

// `count` queries of one user, on days 0..2 and hours 0..1.
std::string run(int user, int count) {
    std::ostringstream out;
    for (int i = 0; i < count; ++i) out << user << ",query " << i << "," << i % 3 << "," << i % 2 << "\n";
    return out.str();
}

TEST_F(AppGLTest, SetupLoadsTheTablesIntoAnIndexedMeshAndThenAppendsItsFaceNormals) {
    writeData("varo_data.csv", run(11, 12) + run(22, 9) + run(33, 10));
    writeData("tesk_data.csv", "Map of Rome,0,0\n");

    ofApp app;
    testing::internal::CaptureStdout();
    app.setup();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("2 systems\n1 pillars\n"), std::string::npos) << out;

    EXPECT_TRUE(font3D.isLoaded());
    EXPECT_TRUE(fontHud.isLoaded());
    EXPECT_EQ(ofGetTargetFrameRate(), 60);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));

    ASSERT_EQ(systems.size(), 2u);
    EXPECT_EQ(theMesh.getMode(), OF_PRIMITIVE_TRIANGLES);
    EXPECT_FALSE(theMesh.usingColors());
    EXPECT_TRUE(theMesh.usingIndices());
    EXPECT_EQ(theMesh.getNumVertices(), 2 * 325);
    EXPECT_EQ(theMesh.getNumIndices(), 2 * 600);
    // One normal per index, of the mesh as loaded: the normals came after both spheres.
    EXPECT_EQ(theMesh.getNumNormals(), 2 * 600);
    EXPECT_EQ(theMesh.getNormals(), theMesh.getFaceNormals(false));
    ofSetFrameRate(0);
}

TEST_F(AppGLTest, QueryLabelsAreOpaqueDarkGreyAtATenthOfTheFontSize) {
    ofApp app;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();  // the two tables' open errors
    app.setup();  // no tables: only the fonts and the drawing state matter here
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(font3D.isLoaded());

    // Ten times larger than in the scene: the label then shows the font at its own size, so its
    // ink can be measured against the font's own box and its solid pixels are the label colour.
    const std::string text = "HIM";
    const float x = 100, y = 300;
    beginFrame();
    ofPushMatrix();
    ofTranslate(x, y, 0);
    ofScale(10, 10, 1);
    Satellite(text, ofVec3f(0, 0, 0)).draw();
    ofPopMatrix();

    const ofColor background(200, 200, 200, 255);
    const ofColor ink(50, 50, 50, 255);
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1, solid = 0, foreign = 0;
    const std::vector<unsigned char> rgba = readAll();
    for (int py = 0; py < height(); ++py) {
        for (int px = 0; px < width(); ++px) {
            const unsigned char* p = &rgba[(size_t(py) * width() + px) * 4];
            const ofColor c(p[0], p[1], p[2], 255);
            if (c == background) continue;
            // Every inked pixel lies between the background and the ink, grey for grey.
            foreign += !(c.r == c.g && c.g == c.b && c.r >= ink.r && c.r < background.r);
            solid += c == ink;
            left = std::min(left, px);
            right = std::max(right, px);
            top = std::min(top, py);
            bottom = std::max(bottom, py);
        }
    }
    endFrame();

    EXPECT_EQ(foreign, 0);
    EXPECT_GT(solid, 100) << "the stems of the letters are drawn in the label colour, fully opaque";
    const ofRectangle box = font3D.getStringBoundingBox(text, x, y);
    EXPECT_NEAR(left, box.x, 2);
    EXPECT_NEAR(right + 1, box.x + box.width, 2);
    EXPECT_NEAR(top, box.y, 2);
    EXPECT_NEAR(bottom + 1, box.y + box.height, 2);
}

}  // namespace
