#include "ofMesh.h"

#include "ofBaseRenderer.h"
#include "ofGraphics.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

void expectVec(const ofVec3f& actual, const ofVec3f& expected, float tolerance = 1e-6f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The unit tetrahedron corner set used by several cases.
ofMesh cornerMesh(const std::vector<unsigned int>& indices) {
    ofMesh mesh;
    mesh.addVertex({0, 0, 0});
    mesh.addVertex({1, 0, 0});
    mesh.addVertex({0, 1, 0});
    mesh.addVertex({0, 0, 1});
    for (unsigned int i : indices) {
        mesh.addIndex(i);
    }
    return mesh;
}

TEST(ofMesh, NewMeshIsEmptyTriangleModeWithAllUseFlagsOn) {
    ofMesh mesh;
    EXPECT_EQ(mesh.getMode(), OF_PRIMITIVE_TRIANGLES);
    EXPECT_EQ(mesh.getNumVertices(), 0);
    EXPECT_EQ(mesh.getNumNormals(), 0);
    EXPECT_EQ(mesh.getNumColors(), 0);
    EXPECT_EQ(mesh.getNumTexCoords(), 0);
    EXPECT_EQ(mesh.getNumIndices(), 0);
    EXPECT_FALSE(mesh.hasIndices());
    EXPECT_FALSE(mesh.hasNormals());
    EXPECT_TRUE(mesh.usingColors());
    EXPECT_TRUE(mesh.usingTextures());
    EXPECT_TRUE(mesh.usingNormals());
    EXPECT_TRUE(mesh.usingIndices());
    EXPECT_FALSE(mesh.areFacesDirty());
    EXPECT_FALSE(mesh.haveVertsChanged());
    EXPECT_FALSE(mesh.haveIndicesChanged());
    EXPECT_FALSE(mesh.haveNormalsChanged());
}

TEST(ofMesh, ChangeFlagsAreSetByTheirOperationAndClearedWhenAsked) {
    ofMesh mesh;
    mesh.setMode(OF_PRIMITIVE_LINES);
    EXPECT_EQ(mesh.getMode(), OF_PRIMITIVE_LINES);
    EXPECT_FALSE(mesh.areFacesDirty());  // a mode change leaves the face cache alone
    EXPECT_TRUE(mesh.haveIndicesChanged());
    EXPECT_FALSE(mesh.haveIndicesChanged());

    mesh.addNormals({});
    EXPECT_EQ(mesh.getNumNormals(), 0);
    EXPECT_TRUE(mesh.areFacesDirty());
    EXPECT_TRUE(mesh.haveNormalsChanged());
    EXPECT_FALSE(mesh.haveVertsChanged());

    mesh.addVertex({1, 2, 3});
    mesh.addTexCoord({0.5f, 0.25f});
    EXPECT_TRUE(mesh.haveVertsChanged());
    EXPECT_TRUE(mesh.haveTexCoordsChanged());
    EXPECT_FALSE(mesh.haveColorsChanged());

    // Reading through the const accessor marks nothing; the writable one does.
    const ofMesh& constMesh = mesh;
    EXPECT_EQ(constMesh.getVertices().size(), 1u);
    EXPECT_FALSE(mesh.haveVertsChanged());
    mesh.getVertices()[0].x = 7;
    EXPECT_TRUE(mesh.haveVertsChanged());
    EXPECT_EQ(mesh.getVertex(0), ofVec3f(7, 2, 3));
}

TEST(ofMesh, AppendsKeepOrderAndClearKeepsModeAndUseFlags) {
    ofMesh mesh;
    const ofVec3f verts[] = {{1, 0, 0}, {2, 0, 0}};
    const unsigned int inds[] = {1, 0};
    mesh.addVertex({0, 0, 0});
    mesh.addVertices(verts, 2);
    mesh.addIndex(2);
    mesh.addIndices(inds, 2);
    EXPECT_EQ(mesh.getVertices(), (std::vector<ofVec3f>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
    EXPECT_EQ(mesh.getIndices(), (std::vector<unsigned int>{2, 1, 0}));
    EXPECT_EQ(mesh.getVerticesPointer()[2], ofVec3f(2, 0, 0));
    EXPECT_EQ(mesh.getIndexPointer()[0], 2u);

    mesh.setMode(OF_PRIMITIVE_POINTS);
    mesh.disableColors();
    mesh.haveVertsChanged();
    mesh.haveIndicesChanged();
    mesh.haveColorsChanged();
    mesh.clear();
    EXPECT_EQ(mesh.getNumVertices(), 0);
    EXPECT_EQ(mesh.getNumIndices(), 0);
    EXPECT_EQ(mesh.getMode(), OF_PRIMITIVE_POINTS);
    EXPECT_FALSE(mesh.usingColors());
    EXPECT_TRUE(mesh.haveVertsChanged());
    EXPECT_TRUE(mesh.haveIndicesChanged());
    EXPECT_FALSE(mesh.haveColorsChanged());  // held nothing, so nothing changed
}

TEST(ofMeshFaceNormals, OneEntryPerIndexWithTheNormalAtEachTriplesFirst) {
    // Faces (0,1,2) in the z = 0 plane and (0,3,1) in the y = 0 plane, both counter-clockwise
    // seen from +z and +y respectively.
    ofMesh mesh = cornerMesh({0, 1, 2, 0, 3, 1});
    const std::vector<ofVec3f> normals = mesh.getFaceNormals(false);
    ASSERT_EQ(normals.size(), 6u);
    const ofVec3f expected[] = {{0, 0, 1}, {}, {}, {0, 1, 0}, {}, {}};
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        expectVec(normals[i], expected[i]);
    }

    const std::vector<ofVec3f> perVertex = mesh.getFaceNormals(true);
    ASSERT_EQ(perVertex.size(), 6u);
    expectVec(perVertex[2], {0, 0, 1});
    expectVec(perVertex[4], {0, 1, 0});
}

TEST(ofMeshFaceNormals, NormalsAreUnitLength) {
    ofMesh mesh = cornerMesh({1, 2, 3, 0, 1, 2});
    const std::vector<ofVec3f> normals = mesh.getFaceNormals(false);
    ASSERT_EQ(normals.size(), 6u);
    const float c = 1.0f / std::sqrt(3.0f);
    expectVec(normals[0], {c, c, c});
}

TEST(ofMeshFaceNormals, TooSmallMeshesGiveNothing) {
    ofMesh triangle;
    triangle.addVertex({0, 0, 0});
    triangle.addVertex({1, 0, 0});
    triangle.addVertex({0, 1, 0});
    triangle.addIndex(0);
    triangle.addIndex(1);
    triangle.addIndex(2);
    EXPECT_TRUE(triangle.getFaceNormals(false).empty());  // three vertices: below the threshold

    EXPECT_TRUE(cornerMesh({0, 1, 2}).getFaceNormals(false).empty());  // three indices
    EXPECT_TRUE(ofMesh().getFaceNormals(false).empty());
}

TEST(ofMeshFaceNormals, TrailingIndicesAreSkippedAndDegenerateFacesStayZero) {
    ofMesh mesh = cornerMesh({0, 1, 2, 0, 3, 1, 2});
    const std::vector<ofVec3f> seven = mesh.getFaceNormals(false);
    ASSERT_EQ(seven.size(), 7u);
    expectVec(seven[0], {0, 0, 1});
    expectVec(seven[3], {0, 1, 0});
    expectVec(seven[6], {});

    ofMesh collinear;
    collinear.addVertex({0, 0, 0});
    collinear.addVertex({1, 1, 1});
    collinear.addVertex({2, 2, 2});
    collinear.addVertex({5, 5, 5});
    for (unsigned int i : {0u, 1u, 2u, 1u, 2u, 3u}) {
        collinear.addIndex(i);
    }
    const std::vector<ofVec3f> flat = collinear.getFaceNormals(false);
    ASSERT_EQ(flat.size(), 6u);
    for (const ofVec3f& n : flat) {
        // Exactly zero: a division by the zero length would give NaN here.
        EXPECT_EQ(n, ofVec3f(0, 0, 0));
    }
}

TEST(ofMeshFaceNormals, AnIndexPastTheVerticesLeavesThatFaceZero) {
    ofMesh mesh = cornerMesh({0, 1, 2, 0, 3, 99});
    const std::vector<ofVec3f> normals = mesh.getFaceNormals(false);
    ASSERT_EQ(normals.size(), 6u);
    expectVec(normals[0], {0, 0, 1});
    EXPECT_EQ(normals[3], ofVec3f(0, 0, 0));
}

// Records what the mesh hands over.
class RecordingRenderer : public ofBaseRenderer {
public:
    struct Call {
        ofMesh* mesh;
        ofPolyRenderMode mode;
        bool colors, textures, normals;
    };
    std::vector<Call> calls;

    const std::string& getType() override {
        static const std::string type = "recording";
        return type;
    }
    void draw(ofMesh& mesh, ofPolyRenderMode mode, bool colors, bool textures, bool normals) override {
        calls.push_back({&mesh, mode, colors, textures, normals});
    }
};

class ofMeshDraw : public testing::Test {
protected:
    void SetUp() override {
        saved = ofGetCurrentRenderer();
        renderer = std::make_shared<RecordingRenderer>();
        ofGetCurrentRenderer() = renderer;
    }
    void TearDown() override { ofGetCurrentRenderer() = saved; }

    std::shared_ptr<ofBaseRenderer> saved;
    std::shared_ptr<RecordingRenderer> renderer;
};

TEST_F(ofMeshDraw, HandsTheMeshAndItsUseFlagsToTheCurrentRenderer) {
    ofMesh mesh;
    mesh.drawWireframe();
    EXPECT_TRUE(renderer->calls.empty());  // no vertices, no call

    mesh.addVertex({0, 0, 0});
    mesh.disableColors();
    mesh.disableNormals();
    mesh.drawWireframe();
    mesh.drawFaces();
    mesh.draw();
    ASSERT_EQ(renderer->calls.size(), 3u);
    EXPECT_EQ(renderer->calls[0].mesh, &mesh);
    EXPECT_EQ(renderer->calls[0].mode, OF_MESH_WIREFRAME);
    EXPECT_FALSE(renderer->calls[0].colors);
    EXPECT_TRUE(renderer->calls[0].textures);
    EXPECT_FALSE(renderer->calls[0].normals);
    EXPECT_EQ(renderer->calls[1].mode, OF_MESH_FILL);
    EXPECT_EQ(renderer->calls[2].mode, OF_MESH_FILL);
}

TEST_F(ofMeshDraw, NoCurrentRendererIsHarmless) {
    ofGetCurrentRenderer().reset();
    ofMesh mesh;
    mesh.addVertex({0, 0, 0});
    mesh.drawWireframe();
    EXPECT_TRUE(renderer->calls.empty());
}

}  // namespace
