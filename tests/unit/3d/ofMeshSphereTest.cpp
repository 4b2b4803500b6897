/*
 * Checks the vertex grid and index lists that ofMesh::sphere builds, without a window or renderer.
 * The expected numbers rest on one layout: for resolution n there are n + 1 rings from the -y pole
 * to the +y pole, each with 2n + 1 vertices, stored ring after ring. The tests at resolution 12
 * therefore address ring r, segment s as 25r + s, and changing the vertex order invalidates their
 * literal indices.
 */
#include "ofMesh.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void expectVec(const ofVec3f& actual, const ofVec3f& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Resolution 12 gives 13 * 25 = 325 vertices. The strip uses two indices per ring vertex in each
// band, 12 * 25 * 2 = 600; the list has 12 * 24 * 2 = 576 triangles less 48 at the poles, so 528 *
// 3 = 1584. At resolution 1 both rings are poles, which leaves the list empty while the strip
// keeps its 6 indices.
TEST(ofMeshSphere, CountsAndModePerRequestedMode) {
    const struct {
        const char* name;
        int res;
        ofPrimitiveMode mode;
        ofPrimitiveMode effective;
        int vertices, indices;
    } rows[] = {
        {"strip 12", 12, OF_PRIMITIVE_TRIANGLE_STRIP, OF_PRIMITIVE_TRIANGLE_STRIP, 325, 600},
        {"triangles 12", 12, OF_PRIMITIVE_TRIANGLES, OF_PRIMITIVE_TRIANGLES, 325, 1584},
        {"fan becomes strip", 12, OF_PRIMITIVE_TRIANGLE_FAN, OF_PRIMITIVE_TRIANGLE_STRIP, 325, 600},
        {"lines become strip", 12, OF_PRIMITIVE_LINES, OF_PRIMITIVE_TRIANGLE_STRIP, 325, 600},
        {"strip 1", 1, OF_PRIMITIVE_TRIANGLE_STRIP, OF_PRIMITIVE_TRIANGLE_STRIP, 6, 6},
        {"triangles 1", 1, OF_PRIMITIVE_TRIANGLES, OF_PRIMITIVE_TRIANGLES, 6, 0},
        {"triangles 3", 3, OF_PRIMITIVE_TRIANGLES, OF_PRIMITIVE_TRIANGLES, 28, 72},
        {"negative", -2, OF_PRIMITIVE_TRIANGLE_STRIP, OF_PRIMITIVE_TRIANGLE_STRIP, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ofMesh sphere = ofMesh::sphere(1, row.res, row.mode);
        EXPECT_EQ(sphere.getMode(), row.effective);
        EXPECT_EQ(sphere.getNumVertices(), row.vertices);
        EXPECT_EQ(sphere.getNumNormals(), row.vertices);
        EXPECT_EQ(sphere.getNumTexCoords(), row.vertices);
        EXPECT_EQ(sphere.getNumColors(), 0);
        EXPECT_EQ(sphere.getNumIndices(), row.indices);
        for (unsigned int index : sphere.getIndices()) {
            ASSERT_LT(index, unsigned(row.vertices));
        }
    }
}

TEST(ofMeshSphere, PolesSeamAndEquatorLandWhereExpected) {
    // A radius other than 1 tells positions from normals, which must stay unit length.
    const float r = 3;
    ofMesh sphere = ofMesh::sphere(r, 12, OF_PRIMITIVE_TRIANGLE_STRIP);
    const std::vector<ofVec3f>& v = sphere.getVertices();
    expectVec(v[0], {0, -r, 0});
    expectVec(v[150], {0, 0, r});  // ring 6, segment 0: the seam on the equator
    expectVec(v[156], {r, 0, 0});  // ring 6, segment 6: a quarter turn towards +x
    expectVec(v[300], {0, r, 0});
    expectVec(v[174], {0, 0, r});  // the ring's last vertex repeats its first
    for (int k = 0; k < 325; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(v[k].length(), r, 1e-5f);
        expectVec(sphere.getNormals()[k], v[k] / r);
    }
}

TEST(ofMeshSphere, TextureCoordinatesRunFromPoleToPoleAndRoundEachRing) {
    ofMesh sphere = ofMesh::sphere(1, 12, OF_PRIMITIVE_TRIANGLE_STRIP);
    const std::vector<ofVec2f>& t = sphere.getTexCoords();
    EXPECT_FLOAT_EQ(t[1].x, 1.0f / 24);
    EXPECT_FLOAT_EQ(t[1].y, 0);
    EXPECT_FLOAT_EQ(t[324].x, 1);
    EXPECT_FLOAT_EQ(t[324].y, 1);
    // Vertex 49 closes ring 1, so its y is one band of twelve.
    EXPECT_FLOAT_EQ(t[25 + 24].y, 1.0f / 12);
}

// Crossing a band adds triangles 24, 49, 25 and 49, 25, 50. Vertices 49 and 25 share the seam
// position, so both have zero area and the strip needs no restart.
TEST(ofMeshSphere, StripIsOneUnbrokenListAcrossBands) {
    ofMesh sphere = ofMesh::sphere(1, 12, OF_PRIMITIVE_TRIANGLE_STRIP);
    const std::vector<unsigned int>& i = sphere.getIndices();
    EXPECT_EQ(std::vector<unsigned int>(i.begin(), i.begin() + 6), (std::vector<unsigned int>{0, 25, 1, 26, 2, 27}));
    // The first band ends 24, 49; the second begins 25, 50, 26, 51.
    EXPECT_EQ(std::vector<unsigned int>(i.begin() + 48, i.begin() + 54),
              (std::vector<unsigned int>{24, 49, 25, 50, 26, 51}));
    EXPECT_EQ(i.back(), 324u);
}

// In the first column of band 0, vertices 0 and 1 coincide at the pole, so only 1, 25, 26 has any
// area.
TEST(ofMeshSphere, TriangleListSkipsTrianglesWithTwoPoleCorners) {
    ofMesh sphere = ofMesh::sphere(1, 12, OF_PRIMITIVE_TRIANGLES);
    const std::vector<unsigned int>& i = sphere.getIndices();
    EXPECT_EQ(std::vector<unsigned int>(i.begin(), i.begin() + 3), (std::vector<unsigned int>{1, 25, 26}));
    // Band 0 has 24 triangles (72 indices); band 1 column 0 follows with both of its triangles.
    EXPECT_EQ(std::vector<unsigned int>(i.begin() + 72, i.begin() + 78),
              (std::vector<unsigned int>{25, 50, 26, 26, 50, 51}));
    for (std::size_t k = 0; k + 2 < i.size(); k += 3) {
        int onPole = 0;
        for (std::size_t c = 0; c < 3; ++c) {
            // Indices below 25 belong to the first ring and those from 300 to the last.
            onPole += i[k + c] < 25 || i[k + c] >= 300;
        }
        ASSERT_LE(onPole, 1) << "triangle " << k / 3;
    }
}

TEST(ofMeshSphere, TrianglesWindClockwiseFromOutside) {
    // Their face normals point into the sphere, against the stored normals.
    ofMesh sphere = ofMesh::sphere(2, 12, OF_PRIMITIVE_TRIANGLES);
    const std::vector<ofVec3f> faceNormals = sphere.getFaceNormals(false);
    const std::vector<unsigned int>& i = sphere.getIndices();
    for (std::size_t k = 0; k < i.size(); k += 3) {
        // The sphere is centred on the origin, so the centroid serves as the outward direction.
        const ofVec3f centroid = (sphere.getVertex(i[k]) + sphere.getVertex(i[k + 1]) + sphere.getVertex(i[k + 2])) / 3;
        // The face normals are looked up by position in the index list, hence k and not k / 3.
        ASSERT_LT(faceNormals[k].dot(centroid), 0) << "triangle " << k / 3;
    }
}

}  // namespace
