// Picking on constructed scenes, seen through a camera at the program's start pose.
#include "AppState.h"
#include "NaivePicking.h"
#include "Picking.h"
#include "RecordingRenderer.h"
#include "SatelliteSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <utility>

namespace {

const ofRectangle window(0, 0, 770, 1085);
const float startDistance = 939.6376f;

// Ten queries of one user spread over days and hours around (day, hour).
std::vector<Query> queriesAround(int userId, int day, int hour) {
    std::vector<Query> queries;
    for (int i = 0; i < 10; ++i) {
        Query q;
        q.userId = userId;
        q.text = "q" + std::to_string(i);
        q.day = day + (i % 3) * 2;
        q.hour = hour + (i % 2) * 6;
        queries.push_back(q);
    }
    return queries;
}

void setStartPose(ofCamera& camera) {
    RecordingRenderer::Guard renderer;
    camera.resetTransform();
    camera.setPosition(0, 0, startDistance);
    camera.begin(window);  // fixes the clip planes as the first frame does
    camera.end();
}

// Three systems far apart on the screen: left, centre and right, each a level higher.
class PickingTest : public testing::Test {
protected:
    void SetUp() override {
        resetAppStateForTesting();
        systems.emplace_back(1, queriesAround(1, -150, 0));
        systems.emplace_back(2, queriesAround(2, 0, 0));
        systems.emplace_back(3, queriesAround(3, 150, 0));
        setStartPose(camera);
    }
    void TearDown() override { resetAppStateForTesting(); }

    ofVec3f screenOf(const ofVec3f& world) const { return camera.worldToScreen(world, window); }

    std::string press(float x, float y) {
        testing::internal::CaptureStdout();
        lastPick = selectSystemAt(x, y, camera, window);
        return testing::internal::GetCapturedStdout();
    }

    ofCamera camera;
    int lastPick = -2;
};

}  // namespace

TEST_F(PickingTest, PressOnAProjectedVertexSelectsItsSystemAndClearsTheLastOne) {
    systems[0].selected = true;
    const ofVec3f target = screenOf(theMesh.getVertex(2 * 325 + 17));
    EXPECT_EQ(press(target.x, target.y), "Index clicked: 2\n");
    EXPECT_EQ(lastPick, 2);
    EXPECT_FALSE(systems[0].selected);
    EXPECT_FALSE(systems[1].selected);
    EXPECT_TRUE(systems[2].selected);
}

TEST_F(PickingTest, EverySystemIsSelectedByAPressOnItsCentre) {
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const ofVec3f centre = screenOf(systems[k].center);
        EXPECT_EQ(press(centre.x, centre.y), "Index clicked: " + std::to_string(k) + "\n");
        for (int j = 0; j < 3; ++j) EXPECT_EQ(systems[j].selected, j == k);
    }
}

TEST_F(PickingTest, PressFarFromEverySphereStillSelectsTheNearest) {
    // The window's top-right corner: nearest to the right-hand system.
    EXPECT_EQ(press(769, 1), "Index clicked: 2\n");
    EXPECT_EQ(press(1, 1084), "Index clicked: 0\n");
}

TEST_F(PickingTest, TiesGoToTheLowerIndex) {
    // The same point twice among far ones: within the first few vertices, in two different blocks
    // of the scan, and side by side in one group of four late in the list.
    struct Row {
        int size, first, second;
    };
    for (const Row row : {Row{3, 1, 2}, Row{1100, 5, 700}, Row{1100, 1029, 1030}}) {
        SCOPED_TRACE(testing::Message() << row.first << " and " << row.second);
        ofMesh mesh;
        for (int i = 0; i < row.size; ++i) {
            const bool tied = i == row.first || i == row.second;
            mesh.addVertex(tied ? ofVec3f(10, 20, 0) : ofVec3f(500 + i, 500, 0));
        }
        const ofVec3f p = screenOf({10, 20, 0});
        EXPECT_EQ(pickNearestVertex(mesh, camera, window, p.x + 3, p.y - 4), row.first);
    }
}

TEST_F(PickingTest, AVertexInTheCameraPlaneDoesNotBlockThePick) {
    // Vertex 0 sits at the eye: its projection divides 0 by 0, so its distance is not a number.
    // Taken as the first best, every later comparison with it would fail and vertex 0 would win
    // wherever the pointer is.
    ofMesh mesh;
    mesh.addVertex({0, 0, startDistance});
    mesh.addVertex({0, 0, 0});
    mesh.addVertex({300, 0, 0});
    ASSERT_TRUE(std::isnan(screenOf(mesh.getVertex(0)).x));
    EXPECT_EQ(pickNearestVertex(mesh, camera, window, 385, 542.5f), 1);
    EXPECT_EQ(pickNearestVertex(mesh, camera, window, 685, 542.5f), 2);
}

namespace {

// A vertex's clip-space w in the camera: positive in front of the camera plane, zero or negative
// on it or behind it.
float clipW(const ofVec3f& v, const ofMatrix4x4& mvp) {
    return v.x * mvp.m[0][3] + v.y * mvp.m[1][3] + v.z * mvp.m[2][3] + mvp.m[3][3];
}

}  // namespace

// A camera between two levels: system 0 about a hundred units in front of it, system 1 as far
// behind it. System 1's vertices project mirrored through the window's centre, onto system 0's
// drawn sphere, and are nearer the pointer there than any vertex of system 0: compared like the
// others, they would win a press on the sphere the user sees.
TEST(Picking, VerticesBehindTheCameraAreLeftOut) {
    resetAppStateForTesting();
    systems.emplace_back(1, queriesAround(1, -2, 837));   // centre (-0.2, 1, 840)
    systems.emplace_back(2, queriesAround(2, -2, 1035));  // centre (-0.2, 2, 1038)
    ofCamera camera;
    setStartPose(camera);
    camera.setPosition(0, 1.5f, startDistance);
    const ofMatrix4x4 mvp = camera.getModelViewProjectionMatrix(window);

    // The distance the pick measures, for every vertex, behind the camera or not.
    const auto anyVertexDistance = [&](int i, float x, float y) {
        const ofVec3f p = ofCamera::worldToScreen(theMesh.getVertex(i), mvp, window);
        return std::sqrt((p.x - x) * (p.x - x) + (p.y - y) * (p.y - y)) + p.z * p.z;
    };
    // Where system 0's sphere is drawn: its centre and radius (1) in pixels.
    const ofVec3f centre0 = camera.worldToScreen(systems[0].center, window);
    const float radius0 = camera.worldToScreen(systems[0].center + ofVec3f(1, 0, 0), window).x - centre0.x;
    ASSERT_GT(radius0, 5);

    // A vertex of system 1 that lands well inside that disc and is nearer than all of system 0.
    int pressed = 0;
    for (int i = 325; i < 650 && pressed == 0; ++i) {
        const ofVec3f p = camera.worldToScreen(theMesh.getVertex(i), window);
        if (ofVec2f(p.x - centre0.x, p.y - centre0.y).length() > 0.7f * radius0) continue;
        float nearest0 = INFINITY;
        for (int j = 0; j < 325; ++j) nearest0 = std::min(nearest0, anyVertexDistance(j, p.x, p.y));
        if (anyVertexDistance(i, p.x, p.y) < nearest0) pressed = i;
    }
    ASSERT_NE(pressed, 0) << "no vertex of system 1 competes inside system 0's sphere";
    ASSERT_LE(clipW(theMesh.getVertex(pressed), mvp), 0);

    const ofVec3f p = camera.worldToScreen(theMesh.getVertex(pressed), window);
    testing::internal::CaptureStdout();
    EXPECT_EQ(selectSystemAt(p.x, p.y, camera, window), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Index clicked: 0\n");
    resetAppStateForTesting();
}

TEST_F(PickingTest, APressWithNoVertexInFrontSelectsNothing) {
    systems[1].selected = true;
    camera.rotate(ofQuaternion(180, ofVec3f(0, 1, 0)));  // looking away from the whole scene
    for (const ofVec2f pointer : {ofVec2f(385, 542.5f), ofVec2f(0, 0), ofVec2f(769, 1084)}) {
        EXPECT_EQ(press(pointer.x, pointer.y), "");
        EXPECT_EQ(lastPick, -1);
    }
    EXPECT_EQ(pickNearestVertex(theMesh, camera, window, 385, 542.5f), -1);
    EXPECT_TRUE(systems[1].selected) << "the selection stays as it was";
    EXPECT_FALSE(systems[0].selected || systems[2].selected);
}

TEST(Picking, PressWithoutSystemsPrintsAndSelectsNothing) {
    resetAppStateForTesting();
    ofCamera camera;
    setStartPose(camera);
    testing::internal::CaptureStdout();
    EXPECT_EQ(selectSystemAt(385, 542.5f, camera, window), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(pickNearestVertex(theMesh, camera, window, 385, 542.5f), -1);
}

// The scan computes the model-view-projection matrix once per press. On a large scene seen from
// a turned camera, every projected point must equal the per-vertex worldToScreen bit for bit, and
// the pick must equal the per-vertex scan's for pointers all over the window.
TEST(Picking, OncePerPressMatrixMatchesPerVertexProjectionOnALargeScene) {
    resetAppStateForTesting();
    std::mt19937 random(7);
    std::uniform_int_distribution<int> day(-200, 200), hour(-100, 100);
    for (int s = 0; s < 1000; ++s) systems.emplace_back(s, queriesAround(s, day(random), hour(random)));
    ASSERT_EQ(theMesh.getNumVertices(), 325000);

    ofCamera camera;
    setStartPose(camera);
    camera.rotate(ofQuaternion(-35, ofVec3f(1, 0, 0), 20, ofVec3f(0, 1, 0), 5, ofVec3f(0, 0, 1)));
    camera.setPosition(150, 900, 1200);

    // Screen points and the distances derived from them (vectorised), against the per-vertex
    // projection, for a pointer in the window and one far outside it.
    const ofMatrix4x4 mvp = camera.getModelViewProjectionMatrix(window);
    const int n = theMesh.getNumVertices();
    std::vector<float> distances(n);
    for (const ofVec2f pointer : {ofVec2f(300, 400), ofVec2f(-5000, 12345)}) {
        SCOPED_TRACE(testing::Message() << "pointer " << pointer.x << "," << pointer.y);
        pickDistances(theMesh.getVerticesPointer(), n, mvp, window, pointer.x, pointer.y, distances.data());
        size_t pointMismatches = 0, distanceMismatches = 0;
        for (int i = 0; i < n; ++i) {
            const ofVec3f v = theMesh.getVertex(i);
            const ofVec3f once = ofCamera::worldToScreen(v, mvp, window);
            const ofVec3f each = camera.worldToScreen(v, window);
            pointMismatches += std::memcmp(&once, &each, sizeof(ofVec3f)) != 0;
            const float dx = each.x - pointer.x, dy = each.y - pointer.y;
            const float expected = std::sqrt(dx * dx + dy * dy) + each.z * each.z;
            distanceMismatches += std::memcmp(&expected, &distances[i], sizeof(float)) != 0;
        }
        EXPECT_EQ(pointMismatches, 0u);
        EXPECT_EQ(distanceMismatches, 0u);
    }

    for (float x : {0.f, 123.f, 385.f, 600.f, 769.f}) {
        for (float y : {0.f, 300.f, 542.5f, 1000.f}) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(pickNearestVertex(theMesh, camera, window, x, y), naiveNearestVertex(theMesh, camera, window, x, y));
        }
    }
    resetAppStateForTesting();
}

// The pick that skips blocks by their bounding balls must answer as the full scan does, for
// presses anywhere (inside the window and beyond it), cameras anywhere (perspective and
// orthographic), including inside the scene where some balls reach behind the camera and cannot
// be bounded, inside the tower itself (among the spheres, looking any way, so that many blocks
// lie wholly or partly behind the camera), and outside it looking away (nothing in front to
// pick), and a viewport away from the window's origin. The last block repeats an earlier
// one, so exact ties between blocks visited out of order occur; some vertices are not numbers or
// infinite, as the first of a block, inside one, or a whole block. Each bound must also be a true
// lower bound of its block's distances, and most bounds must be formed, or the skip would prove
// nothing.
TEST(Picking, BlockBoundPickEqualsTheFullScanForRandomPressesAndPoses) {
    resetAppStateForTesting();
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> day(-300, 300), hour(-150, 150), extra(0, 45);
    for (int s = 0; s < 120; ++s) {
        std::vector<Query> queries = queriesAround(s, day(random), hour(random));
        queries.resize(queries.size() + std::size_t(extra(random)), queries.back());  // spheres of radius 1 to 5
        systems.emplace_back(s, std::move(queries));
    }
    ofMesh mesh = theMesh;
    mesh.addVertices(theMesh.getVerticesPointer() + 40 * 325, 325);
    const float nan = std::nanf(""), inf = INFINITY;
    std::vector<ofVec3f>& writable = mesh.getVertices();
    writable[37 * 325] = ofVec3f(nan, nan, nan);
    writable[45 * 325 + 100] = ofVec3f(0, nan, 0);
    writable[70 * 325] = ofVec3f(inf, 0, 0);
    writable[99 * 325 + 7] = ofVec3f(0, 0, -inf);
    std::fill(writable.begin() + 80 * 325, writable.begin() + 81 * 325, ofVec3f(nan, 0, 0));
    const VertexBlockBounds bounds = measureVertexBlocks(mesh, 325);
    const std::vector<VertexBlockBound>& blocks = bounds.blocks;
    ASSERT_EQ(blocks.size(), 121u);
    ASSERT_EQ(bounds.groups.size(), 4u);

    std::uniform_real_distribution<float> yaw(-180, 180), pitch(-70, 70), roll(-30, 30), distance(50, 2500),
        jitter(-200, 200);
    std::uniform_real_distribution<float> px(-400, 1170), py(-400, 1485);
    std::uniform_real_distribution<float> anyAngle(-180, 180), nearby(-6, 6);
    std::uniform_int_distribution<std::size_t> anySystem(0, systems.size() - 1);
    const ofRectangle away(130, 70, 640, 480);
    int formed = 0, total = 0, skipped = 0, whollyBehind = 0, nothingInFront = 0;
    for (int press = 0; press < 1600; ++press) {
        ofCamera camera;
        setStartPose(camera);
        const ofRectangle& viewport = press % 2 == 0 ? window : away;
        const ofVec3f middle(0, 60, 0);
        if (press % 4 == 3) {
            // Among the spheres of the tower, at or next to a system's centre, facing anywhere.
            camera.setOrientation(ofQuaternion(anyAngle(random), ofVec3f(1, 0, 0), anyAngle(random), ofVec3f(0, 1, 0),
                                               anyAngle(random), ofVec3f(0, 0, 1)));
            camera.setPosition(systems[anySystem(random)].center + ofVec3f(nearby(random), nearby(random), nearby(random)));
        } else if (press % 16 == 14) {
            // Far outside the scene, facing away from it.
            const ofQuaternion outward(pitch(random), ofVec3f(1, 0, 0), yaw(random), ofVec3f(0, 1, 0), 0,
                                       ofVec3f(0, 0, 1));
            camera.setOrientation(ofQuaternion(180, ofVec3f(0, 1, 0)) * outward);
            camera.setPosition(middle + outward * ofVec3f(0, 0, 3000));
        } else {
            if (press % 3 == 1) camera.enableOrtho();
            // Orbiting the scene's middle at any distance, some cameras inside the scene, turned a
            // little away from the middle.
            const ofQuaternion orbit(pitch(random), ofVec3f(1, 0, 0), yaw(random), ofVec3f(0, 1, 0), 0,
                                     ofVec3f(0, 0, 1));
            const ofQuaternion turn(roll(random), ofVec3f(0, 0, 1), roll(random), ofVec3f(1, 0, 0), roll(random),
                                    ofVec3f(0, 1, 0));
            camera.setOrientation(turn * orbit);
            const ofVec3f offset(jitter(random), jitter(random), jitter(random));
            camera.setPosition(middle + offset + orbit * ofVec3f(0, 0, distance(random)));
        }
        const float x = px(random), y = py(random);
        SCOPED_TRACE(testing::Message() << "press " << press << " at " << x << "," << y
                                        << (camera.getOrtho() ? ", orthographic" : "") << ", viewport at "
                                        << viewport.x << "," << viewport.y);

        const int full = pickNearestVertex(mesh, camera, viewport, x, y);
        ASSERT_EQ(pickNearestVertexInBlocks(mesh, bounds, camera, viewport, x, y), full);
        nothingInFront += full < 0;

        const ofMatrix4x4 mvp = camera.getModelViewProjectionMatrix(viewport);
        const ofVec3f* vertices = std::as_const(mesh).getVerticesPointer();
        float best = INFINITY;
        if (full >= 0) pickDistances(vertices + full, 1, mvp, viewport, x, y, &best);
        std::vector<float> distances(325);
        for (std::size_t k = 0; k < blocks.size(); ++k) {
            const double bound = blockDistanceLowerBound(blocks[k], mvp, viewport, x, y);
            ++total;
            if (bound == -INFINITY) continue;
            ++formed;
            pickDistances(vertices + k * 325, 325, mvp, viewport, x, y, distances.data());
            float least = INFINITY;
            for (float d : distances) least = std::fmin(least, d);  // NaN never wins, so it is left out
            ASSERT_LE(bound, double(least)) << "block " << k;
            skipped += bound > double(best);
            whollyBehind += bound == INFINITY && k != 80;  // block 80 holds no number at all
        }
    }
    EXPECT_GT(formed, total * 3 / 4);
    EXPECT_GT(skipped, total / 2);
    EXPECT_GT(whollyBehind, total / 10);
    EXPECT_GT(nothingInFront, 20);
    resetAppStateForTesting();
}

namespace {

// 66 vertices in blocks of 2, so two groups: vertices 0 to 63 and 64, 65. Vertex 3 lies under the
// pointer (the window's middle), 64 and 65 a little to the side, all others far up and left.
ofMesh twoGroupMesh() {
    ofMesh mesh;
    for (int i = 0; i < 66; ++i) mesh.addVertex(i >= 64 ? ofVec3f(40, 0, 0) : ofVec3f(-300, 300, 0));
    mesh.getVertices()[3] = ofVec3f(0, 0, 0);
    return mesh;
}

}  // namespace

// A ball built with a vertex that is not a number must still hold the block's other vertices:
// else its group's ball misses vertex 3 and the pick stops at 64.
TEST(Picking, BlockBoundsLeaveOutVerticesThatAreNotNumbers) {
    ofCamera camera;
    setStartPose(camera);
    const float nan = std::nanf(""), inf = INFINITY;
    for (const ofVec3f odd : {ofVec3f(nan, nan, nan), ofVec3f(0, nan, 0), ofVec3f(inf, 0, 0), ofVec3f(0, -inf, inf)}) {
        SCOPED_TRACE(testing::Message() << odd.x << " " << odd.y << " " << odd.z);
        ofMesh mesh = twoGroupMesh();
        mesh.getVertices()[2] = odd;
        ASSERT_EQ(pickNearestVertex(mesh, camera, window, 385, 542.5f), 3);
        EXPECT_EQ(pickNearestVertexInBlocks(mesh, measureVertexBlocks(mesh, 2), camera, window, 385, 542.5f), 3);
    }
    // A block of nothing but such vertices has nothing that could be picked.
    ofMesh mesh = twoGroupMesh();
    mesh.getVertices()[0] = mesh.getVertices()[1] = ofVec3f(nan, inf, 0);
    const VertexBlockBound noNumbers = measureVertexBlocks(mesh, 2).blocks[0];
    EXPECT_EQ(blockDistanceLowerBound(noNumbers, camera.getModelViewProjectionMatrix(window), window, 385, 542.5f),
              INFINITY);
}

// Bounds measured before the vertices changed (same count) describe other vertices: the pick
// must not trust them.
TEST(Picking, BlockBoundsOfEarlierVerticesAreNotUsed) {
    ofCamera camera;
    setStartPose(camera);
    ofMesh mesh = twoGroupMesh();
    mesh.getVertices()[3] = ofVec3f(-300, 300, 0);
    const VertexBlockBounds earlier = measureVertexBlocks(mesh, 2);
    EXPECT_EQ(pickNearestVertexInBlocks(mesh, earlier, camera, window, 385, 542.5f), 64);
    mesh.getVertices()[3] = ofVec3f(0, 0, 0);
    EXPECT_EQ(pickNearestVertexInBlocks(mesh, earlier, camera, window, 385, 542.5f), 3);
}

namespace {

// The scalar distance as a build for a processor with fused multiply-add compiles it: unless
// the build forbids contraction, the compiler may fuse a product into the sum that follows, and
// a fused step rounds once where the vector code rounds twice.
__attribute__((target("fma"), flatten)) void distancesBuiltForFma(const std::vector<ofVec3f>& vertices,
                                                                  const ofMatrix4x4& mvp, const ofRectangle& viewport,
                                                                  float pointerX, float pointerY, float* distances) {
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const ofVec3f p = ofCamera::worldToScreen(vertices[i], mvp, viewport);
        const float dx = p.x - pointerX, dy = p.y - pointerY;
        distances[i] = std::sqrt(dx * dx + dy * dy) + p.z * p.z;
    }
}

}  // namespace

TEST(Picking, VectorDistancesEqualTheScalarOnesBuiltForFusedMultiplyAdd) {
    if (!__builtin_cpu_supports("fma")) GTEST_SKIP() << "this processor has no fused multiply-add";
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(-400, 400);
    std::vector<ofVec3f> vertices(200000);
    for (ofVec3f& v : vertices) v = ofVec3f(coordinate(random), coordinate(random), coordinate(random));
    ofCamera camera;
    setStartPose(camera);
    camera.rotate(ofQuaternion(-35, ofVec3f(1, 0, 0), 20, ofVec3f(0, 1, 0), 5, ofVec3f(0, 0, 1)));
    camera.setPosition(150, 300, 1200);
    const ofMatrix4x4 mvp = camera.getModelViewProjectionMatrix(window);

    const int n = int(vertices.size());
    std::vector<float> vector(vertices.size()), scalar(vertices.size());
    pickDistances(vertices.data(), n, mvp, window, 300, 400, vector.data());
    distancesBuiltForFma(vertices, mvp, window, 300, 400, scalar.data());
    int mismatches = 0;
    for (int i = 0; i < n; ++i) mismatches += std::memcmp(&vector[i], &scalar[i], sizeof(float)) != 0;
    EXPECT_EQ(mismatches, 0) << "of " << n;
}
