#include "ofCamera.h"

#include "RecordingRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace {

const ofRectangle window(0, 0, 770, 1085);
const float imagePlaneDistance = 939.6376f;  // 1085 / (2 tan 30 degrees)

void expectNear(const ofVec3f& actual, const ofVec3f& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A camera at the start pose of the program's orbit camera, with clip planes chosen by a begin()
// on the program's window.
ofCamera startCamera() {
    RecordingRenderer::Guard renderer;
    ofCamera camera;
    camera.setPosition(0, 0, imagePlaneDistance);
    camera.begin(window);
    camera.end();
    return camera;
}

}  // namespace

TEST(ofCamera, NewCameraDefaults) {
    ofCamera camera;
    EXPECT_EQ(camera.getFov(), 60);
    EXPECT_EQ(camera.getNearClip(), 0);
    EXPECT_EQ(camera.getFarClip(), 0);
    EXPECT_FALSE(camera.getOrtho());
    EXPECT_FALSE(camera.isActive());
    EXPECT_FALSE(camera.isVFlipped());
    EXPECT_EQ(camera.getPosition(), ofVec3f(0, 0, 0));
    EXPECT_EQ(camera.getZAxis(), ofVec3f(0, 0, 1));  // so it looks along -Z
    EXPECT_EQ(camera.getYAxis(), ofVec3f(0, 1, 0));
}

TEST(ofCamera, ImagePlaneDistanceAndClipPlanesFromTheFirstViewport) {
    ofCamera camera;
    EXPECT_EQ(camera.getImagePlaneDistance(window), imagePlaneDistance);

    RecordingRenderer::Guard renderer;
    camera.begin(window);
    EXPECT_EQ(camera.getNearClip(), 9.396376f);
    EXPECT_EQ(camera.getFarClip(), 9396.376f);

    // A later begin with another viewport keeps the planes chosen first.
    camera.end();
    camera.begin(ofRectangle(0, 0, 100, 50));
    EXPECT_EQ(camera.getNearClip(), 9.396376f);
    EXPECT_EQ(camera.getFarClip(), 9396.376f);
    camera.end();
}

TEST(ofCamera, ClipPlanesSetBeforehandAreKeptAndAZeroHeightViewportChoosesNone) {
    RecordingRenderer::Guard renderer;
    ofCamera preset;
    preset.setNearClip(1);
    preset.begin(window);  // only the zero far plane is chosen
    EXPECT_EQ(preset.getNearClip(), 1);
    EXPECT_EQ(preset.getFarClip(), 9396.376f);
    preset.end();

    ofCamera flat;
    flat.begin(ofRectangle(0, 0, 770, 0));
    EXPECT_EQ(flat.getNearClip(), 0);
    EXPECT_EQ(flat.getFarClip(), 0);
    flat.end();
}

TEST(ofCamera, WorldToScreenOfKnownPoints) {
    const ofCamera camera = startCamera();
    struct Row {
        ofVec3f world;
        ofVec3f screen;
    };
    const Row rows[] = {
        {{0, 0, 0}, {385, 542.5f, 0.98198f}},
        {{100, 0, 0}, {485, 542.5f, 0.98198f}},  // one unit per pixel on the image plane
        {{0, 100, 0}, {385, 442.5f, 0.98198f}},  // +Y up in the scene, y down on the screen
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.world.x << "," << row.world.y << "," << row.world.z);
        expectNear(camera.worldToScreen(row.world, window), row.screen, 1e-3f);
    }
}

TEST(ofCamera, NearAndFarPlanesMapToDepthMinusOneAndPlusOne) {
    const ofCamera camera = startCamera();
    const ofVec3f onNear(0, 0, imagePlaneDistance - camera.getNearClip());
    const ofVec3f onFar(0, 0, imagePlaneDistance - camera.getFarClip());
    EXPECT_NEAR(camera.worldToScreen(onNear, window).z, -1, 1e-4);
    EXPECT_NEAR(camera.worldToScreen(onFar, window).z, 1, 1e-4);
}

TEST(ofCamera, ViewportOffsetShiftsTheScreenPoint) {
    const ofCamera camera = startCamera();
    const ofRectangle shifted(10, 20, 770, 1085);
    expectNear(camera.worldToScreen({0, 0, 0}, shifted), {395, 562.5f, 0.98198f}, 1e-3f);
}

// GLM as an independent oracle: a turned and moved camera, its view being the inverse of its
// pose, projected with the OpenGL conventions and y counted from the top.
TEST(ofCamera, WorldToScreenAgreesWithGlmForATurnedCamera) {
    ofCamera camera = startCamera();
    camera.rotate(ofQuaternion(25, ofVec3f(0, 1, 0)));
    camera.rotate(ofQuaternion(-15, ofVec3f(1, 0, 0)));
    camera.setPosition(120, -40, 700);

    const glm::quat turn = glm::angleAxis(glm::radians(-15.0f), glm::vec3(1, 0, 0)) *
                           glm::angleAxis(glm::radians(25.0f), glm::vec3(0, 1, 0));
    const glm::mat4 pose = glm::translate(glm::mat4(1), glm::vec3(120, -40, 700)) * glm::mat4_cast(turn);
    const glm::mat4 view = glm::inverse(pose);
    const glm::mat4 projection =
        glm::perspective(glm::radians(60.0f), 770.0f / 1085.0f, camera.getNearClip(), camera.getFarClip());

    const ofVec3f points[] = {{0, 0, 0}, {50, 80, -30}, {-200, 10, 100}, {300, -150, -400}};
    for (const ofVec3f& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y << "," << p.z);
        const glm::vec4 clip = projection * view * glm::vec4(p.x, p.y, p.z, 1);
        const glm::vec3 ndc = glm::vec3(clip) / clip.w;
        const ofVec3f expected((ndc.x + 1) * 0.5f * 770, (1 - ndc.y) * 0.5f * 1085, ndc.z);
        const ofVec3f actual = camera.worldToScreen(p, window);
        EXPECT_NEAR(actual.x, expected.x, 2e-3);
        EXPECT_NEAR(actual.y, expected.y, 2e-3);
        EXPECT_NEAR(actual.z, expected.z, 1e-5);
    }
}

TEST(ofCamera, ProjectionVariants) {
    ofCamera camera = startCamera();
    const ofVec3f plain = camera.worldToScreen({100, 50, 0}, window);

    // Lens offset: the image moves by -offset in normalised device units.
    camera.setLensOffset({0.5f, -0.25f});
    const ofVec3f shifted = camera.worldToScreen({100, 50, 0}, window);
    EXPECT_NEAR(shifted.x - plain.x, -0.5f * 385, 1e-3);
    EXPECT_NEAR(shifted.y - plain.y, -0.25f * 542.5f, 1e-3);
    camera.setLensOffset({0, 0});

    // Forced aspect 1: horizontal and vertical units span the same number of pixels.
    camera.setAspectRatio(1);
    const ofVec3f right = camera.worldToScreen({100, 0, 0}, window);
    const ofVec3f up = camera.worldToScreen({0, 100, 0}, window);
    EXPECT_NEAR((right.x - 385) / 385, (542.5f - up.y) / 542.5f, 1e-5);
    camera.setForceAspectRatio(false);
    expectNear(camera.worldToScreen({100, 50, 0}, window), plain, 0);

    // Orthographic: the box (0..width, 0..height) in view space fills the viewport, y up.
    ofCamera ortho;
    ortho.setNearClip(1);
    ortho.setFarClip(1000);
    ortho.enableOrtho();
    const ofVec3f p = ortho.worldToScreen({100, 200, -10}, window);
    EXPECT_NEAR(p.x, 100, 1e-3);
    EXPECT_NEAR(p.y, 1085 - 200, 1e-3);
}

TEST(ofCamera, ModelViewProjectionIsModelViewThenProjection) {
    ofCamera camera = startCamera();
    camera.rotate(ofQuaternion(40, ofVec3f(0, 0, 1)));
    const ofMatrix4x4 mvp = camera.getModelViewProjectionMatrix(window);
    EXPECT_EQ(mvp, camera.getModelViewMatrix() * camera.getProjectionMatrix(window));
    const ofMatrix4x4 identity = camera.getModelViewMatrix() * camera.getGlobalTransformMatrix();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(identity.m[i][j], i == j ? 1 : 0, 1e-4);
}

TEST(ofCamera, BeginLoadsTheCameraAndEndRestoresTheViewOnce) {
    RecordingRenderer::Guard renderer;
    ofCamera camera;
    camera.setPosition(5, 6, 7);

    camera.end();  // not active: nothing happens
    EXPECT_TRUE(renderer->calls.empty());

    camera.begin(ofRectangle(10, 20, 300, 200));
    EXPECT_TRUE(camera.isActive());
    const std::vector<std::string> expected = {
        "pushView",
        "viewport 10 20 300 200 1",  // with the renderer's flip (on)
        "setOrientation 1 0",        // the camera's flip (off): +Y up inside
        "matrixMode 1",
        "loadMatrix",
        "matrixMode 0",
        "loadMatrix",
    };
    EXPECT_EQ(renderer->calls, expected);
    ASSERT_EQ(renderer->loadedMatrices.size(), 2u);
    EXPECT_EQ(renderer->loadedMatrices[0], camera.getProjectionMatrix(ofRectangle(10, 20, 300, 200)));
    EXPECT_EQ(renderer->loadedMatrices[1], camera.getModelViewMatrix());

    // A second begin does not save the view again; one end restores it, a second does nothing.
    renderer->calls.clear();
    camera.begin(ofRectangle(10, 20, 300, 200));
    EXPECT_EQ(std::count(renderer->calls.begin(), renderer->calls.end(), "pushView"), 0);
    camera.end();
    camera.end();
    EXPECT_EQ(std::count(renderer->calls.begin(), renderer->calls.end(), "popView"), 1);
    EXPECT_FALSE(camera.isActive());
}

TEST(ofCamera, ScreenPointIsThePerspectiveTransformOfTheMatrix) {
    // The inline mapping spells out the matrix's own point transform; they must not drift apart.
    ofCamera camera = startCamera();
    camera.rotate(ofQuaternion(70, ofVec3f(1, 2, 3)));
    camera.setPosition(30, -20, 500);
    const ofMatrix4x4 mvp = camera.getModelViewProjectionMatrix(window);
    for (const ofVec3f& p : {ofVec3f(0, 0, 0), ofVec3f(12.5f, -7, 33), ofVec3f(-400, 250, -90)}) {
        const ofVec3f n = mvp.preMult(p);
        const ofVec3f expected((n.x + 1.0f) * 0.5f * 770, (1.0f - n.y) * 0.5f * 1085, n.z);
        EXPECT_EQ(ofCamera::worldToScreen(p, mvp, window), expected);
    }
}
