/*
 * Builds systems from small hand-made query groups and checks what each one leaves behind: its own
 * centre, radius and satellites, and the sphere it appends to the shared mesh. Constructing a
 * system also moves the global level and index counters, so expected heights and offsets depend on
 * how many systems were built since the last reset. The fixture therefore resets that state around
 * each test, and the table-driven tests reset it again for each row.
 */
#include "AppState.h"
#include "SatelliteSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class SatelliteSystemTest : public testing::Test {
protected:
    void SetUp() override { resetAppStateForTesting(); }
    void TearDown() override { resetAppStateForTesting(); }

    static std::vector<Query> queries(int count, int day, int hour, const std::string& text = "q") {
        return std::vector<Query>(std::size_t(count), Query{text, 7, day, hour});
    }
    // The first list is taken by value and extended, so the callers' order is kept: satellites 0
    // to 4 come from a, 5 to 9 from b.
    static std::vector<Query> join(std::vector<Query> a, const std::vector<Query>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
};

TEST_F(SatelliteSystemTest, FirstSystemSitsOnLevelOneAroundTheMeanOfItsQueries) {
    SatelliteSystem system(42, join(queries(5, 0, 0, "a"), queries(5, 4, 0, "b")));
    EXPECT_EQ(system.userId, 42);
    EXPECT_FALSE(system.selected);
    // Five queries at x = 0 and five at x = 4 average to 2; y is the level, not a mean.
    EXPECT_EQ(system.center, ofVec3f(2, 1, 0));
    EXPECT_EQ(system.radius, 2);
    ASSERT_EQ(system.satellites.size(), 10u);
    EXPECT_EQ(system.satellites[0].position, ofVec3f(0, 1, 0));
    EXPECT_EQ(system.satellites[0].text, "a");
    EXPECT_EQ(system.satellites[9].position, ofVec3f(4, 1, 0));
    EXPECT_EQ(system.satellites[9].text, "b");

    // A radius-1 sphere around the centre, its strip indices unchanged.
    const ofMesh sphere = ofMesh::sphere(1, 12, OF_PRIMITIVE_TRIANGLE_STRIP);
    ASSERT_EQ(theMesh.getNumVertices(), 325);
    ASSERT_EQ(theMesh.getNumIndices(), 600);
    for (int k = 0; k < 325; ++k) {
        EXPECT_EQ(theMesh.getVertex(unsigned(k)), sphere.getVertices()[std::size_t(k)] + ofVec3f(2, 1, 0));
    }
    EXPECT_EQ(theMesh.getIndices(), sphere.getIndices());
    EXPECT_EQ(globalY, 1);
    EXPECT_EQ(boxVertexCount, 325);
    EXPECT_EQ(globalIndexCount, 325);
}

TEST_F(SatelliteSystemTest, LaterSystemsClimbAndOffsetTheirIndices) {
    SatelliteSystem first(1, queries(10, 0, 0));
    SatelliteSystem second(2, queries(10, 3, 6));
    EXPECT_EQ(second.center, ofVec3f(3, 2, 6));
    EXPECT_EQ(second.radius, 0);  // every satellite on the centre
    const std::vector<unsigned int>& indices = theMesh.getIndices();
    const ofMesh sphere = ofMesh::sphere(1, 12, OF_PRIMITIVE_TRIANGLE_STRIP);
    ASSERT_EQ(indices.size(), 1200u);
    for (std::size_t k = 0; k < 600; ++k) {
        // The second sphere's vertices start after the first one's 325, so each of its indices
        // must be shifted by that amount or it would redraw the first sphere.
        ASSERT_EQ(indices[600 + k], sphere.getIndices()[k] + 325) << k;
    }
    EXPECT_EQ(theMesh.getVertex(325), sphere.getVertices()[0] + ofVec3f(3, 2, 6));

    SatelliteSystem third(3, queries(10, 0, 0));
    EXPECT_EQ(third.center.y, 3);
    EXPECT_EQ(globalY, 3);
    // This count stays at one sphere's size, while the next one is the running total, 3 * 325 =
    // 975.
    EXPECT_EQ(boxVertexCount, 325);
    EXPECT_EQ(globalIndexCount, 975);
    EXPECT_EQ(theMesh.getNumVertices(), 975);
    EXPECT_EQ(theMesh.getNumIndices(), 1800);
}

TEST_F(SatelliteSystemTest, SphereRadiusGrowsInStepsOfTenQueries) {
    const struct {
        int queries;
        float sphereRadius;
    } rows[] = {{10, 1}, {19, 1}, {20, 2}, {25, 2}, {9, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.queries);
        // Without this reset, vertex 0 would still belong to the first row's sphere.
        resetAppStateForTesting();
        SatelliteSystem system(1, queries(row.queries, 10, 12));
        // Vertex 0 is the sphere's lower pole.
        EXPECT_NEAR(theMesh.getVertex(0).distance(system.center), row.sphereRadius, 1e-5f);
    }
}

TEST_F(SatelliteSystemTest, RadiusIsTheLargestSatelliteDistance) {
    // Satellites at x = 0, 2 and 10 (days) and hour 0 / 6: mean (4, 1, 2).
    std::vector<Query> qs = {{"a", 1, 0, 0}, {"b", 1, 2, 0}, {"c", 1, 10, 6}};
    SatelliteSystem system(1, qs);
    // Days give (0 + 2 + 10) / 3 = 4 and hours (0 + 0 + 6) / 3 = 2. The farthest satellite is c, 6
    // away in x and 4 in z.
    EXPECT_EQ(system.center, ofVec3f(4, 1, 2));
    EXPECT_FLOAT_EQ(system.radius, std::sqrt(36.0f + 16.0f));
}

TEST_F(SatelliteSystemTest, EmptyGroupStillCountsAndAppendsAPointSphere) {
    SatelliteSystem system(5, {});
    // With no queries to average, the centre stays at the origin, even in y, although the level
    // still advances to 1.
    EXPECT_EQ(system.center, ofVec3f(0, 0, 0));
    EXPECT_EQ(system.radius, 0);
    EXPECT_TRUE(system.satellites.empty());
    EXPECT_EQ(globalY, 1);
    EXPECT_EQ(theMesh.getNumVertices(), 325);
    EXPECT_EQ(theMesh.getVertex(100), ofVec3f(0, 0, 0));
}

}  // namespace

// Every system appends exactly the floats of ofMesh::sphere(its radius) plus its centre, whatever
// the radius and however the centre rounds, bit for bit (-0 and 0 told apart).
TEST_F(SatelliteSystemTest, SphereVerticesAreTheSpheresOwnFloatsPlusTheCentre) {
    const struct {
        int queries;
        int day, hour;
    } rows[] = {{9, 3, 5}, {13, 7, 11}, {27, -5, 17}, {41, 1234567, -333}, {77, 3, 0}, {120, -9999, 99}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.queries);
        resetAppStateForTesting();
        std::vector<Query> qs = queries(row.queries, row.day, row.hour);
        // With 9 queries the mean day becomes 3 + 1/9. Near 1234567 neighbouring floats lie 0.125
        // apart, so there a shift of 1/41 can be lost to rounding.
        qs.back().day += 1;  // a centre that is not a whole number
        SatelliteSystem system(1, qs);
        // The division is done in integers before the cast: 27 queries give radius 2, and 9 give
        // 0.
        const ofMesh sphere = ofMesh::sphere(float(row.queries / 10), 12, OF_PRIMITIVE_TRIANGLE_STRIP);
        ASSERT_EQ(theMesh.getNumVertices(), sphere.getNumVertices());
        for (int k = 0; k < sphere.getNumVertices(); ++k) {
            // Uses the centre the system computed, so this checks the addition alone and not the
            // mean.
            const ofVec3f expected = sphere.getVertices()[std::size_t(k)] + system.center;
            const ofVec3f actual = theMesh.getVertex(unsigned(k));
            ASSERT_EQ(std::memcmp(&expected, &actual, sizeof(ofVec3f)), 0) << "vertex " << k;
        }
        EXPECT_EQ(theMesh.getIndices(), sphere.getIndices());
    }
}
