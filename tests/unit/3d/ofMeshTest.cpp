/*
 * Pins down the mesh container's behaviour from outside: which calls mark an array as changed,
 * when its stamp moves, how bulk appends relate to single ones, what face normals come out and
 * what reaches the renderer. The stamp, own-array and later-change cases run tables of small
 * functions, each row on a new mesh, so one row cannot disturb the next. State carries over in two
 * places: the change queries clear what they report, so their order within a test matters, and the
 * current renderer is shared, so ofMeshDraw swaps in RecordingRenderer and puts the old one back
 * afterwards.
 */
#include "ofMesh.h"

#include "ofBaseRenderer.h"
#include "ofGraphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Compares one component at a time, so a failure shows which axis is off. The default tolerance
// suits unit-sized values; exact results are checked with EXPECT_EQ instead.
void expectVec(const ofVec3f& actual, const ofVec3f& expected, float tolerance = 1e-6f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The unit tetrahedron corner set used by several cases.
ofMesh cornerMesh(const std::vector<unsigned int>& indices) {
    // The indices are not checked against the four vertices, which lets cases pass one such as 99
    // on purpose. Four vertices are also needed for face normals at all: a mesh of three gets
    // none.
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
    // The query returns the flag and clears it in the same call, hence true and then false with
    // nothing in between. A mode change counts as an index change here, although no index was
    // touched.
    EXPECT_TRUE(mesh.haveIndicesChanged());
    EXPECT_FALSE(mesh.haveIndicesChanged());

    // Even an empty list marks the normals changed and the faces dirty, while the count stays 0.
    // The flag follows the call, not the amount of data.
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
    // The query a few lines up already cleared the vertex flag, so the false that follows shows
    // that this const read did not set it again.
    EXPECT_EQ(constMesh.getVertices().size(), 1u);
    EXPECT_FALSE(mesh.haveVertsChanged());
    // On a non-const mesh this picks the writable overload, which has to mark the vertices when it
    // is called, since it cannot see what the caller later writes through the reference.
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
    // These three calls are made only to clear the flags left by the appends and by the writable
    // accessors above. Without them the checks after clear() could pass on old flags.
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

// Every operation that can change an array gives that array, and only that one, a stamp no
// contents had before; reads, the mode and reserving keep the stamps; a copy keeps them.
TEST(ofMesh, EveryChangeStampsItsArrayAfreshAndNothingElseDoes) {
    using Stamps = ofMesh::Stamps;
    // The lambdas capture nothing, so they convert to plain function pointers. The member pointer
    // names the one stamp the row expects to move and lets a single loop test all the arrays.
    struct Row {
        const char* name;
        void (*change)(ofMesh&);
        std::uint64_t Stamps::*array;  // null: no stamp may move
    };
    const Row rows[] = {
        {"addVertex", [](ofMesh& m) { m.addVertex({1, 1, 1}); }, &Stamps::vertices},
        {"addVertices", [](ofMesh& m) { const ofVec3f v[2]; m.addVertices(v, 2); }, &Stamps::vertices},
        {"addVertices scaled", [](ofMesh& m) { const ofVec3f v[2]; m.addVertices(v, 2, 2, {1, 0, 0}); },
         &Stamps::vertices},
        {"getVertices", [](ofMesh& m) { m.getVertices()[0].x = 5; }, &Stamps::vertices},
        {"getVerticesPointer", [](ofMesh& m) { m.getVerticesPointer()[0].y = 5; }, &Stamps::vertices},
        {"getColorsPointer", [](ofMesh& m) { m.getColorsPointer(); }, &Stamps::colors},
        {"addNormals", [](ofMesh& m) { m.addNormals({ofVec3f(0, 0, 1)}); }, &Stamps::normals},
        {"addFaceNormals", [](ofMesh& m) { m.addFaceNormals(); }, &Stamps::normals},
        {"getNormalsPointer", [](ofMesh& m) { m.getNormalsPointer(); }, &Stamps::normals},
        {"addTexCoord", [](ofMesh& m) { m.addTexCoord({1, 1}); }, &Stamps::texCoords},
        {"getTexCoordsPointer", [](ofMesh& m) { m.getTexCoordsPointer(); }, &Stamps::texCoords},
        {"addIndex", [](ofMesh& m) { m.addIndex(1); }, &Stamps::indices},
        {"addIndices", [](ofMesh& m) { const unsigned int i[2] = {0, 1}; m.addIndices(i, 2); }, &Stamps::indices},
        {"addIndices offset", [](ofMesh& m) { const unsigned int i[2] = {0, 1}; m.addIndices(i, 2, 4); },
         &Stamps::indices},
        {"getIndices", [](ofMesh& m) { m.getIndices()[0] = 2; }, &Stamps::indices},
        {"getIndexPointer", [](ofMesh& m) { m.getIndexPointer()[0] = 3; }, &Stamps::indices},
        {"setMode", [](ofMesh& m) { m.setMode(OF_PRIMITIVE_LINES); }, nullptr},
        {"reserve", [](ofMesh& m) { m.reserveVertices(5000000); m.reserveIndices(10); },
         nullptr},
        {"reads", [](ofMesh& m) { const ofMesh& c = m; c.getVerticesPointer(); c.getVertices(); c.getFaceNormals(); },
         nullptr},
    };
    const std::uint64_t Stamps::*all[] = {&Stamps::vertices, &Stamps::colors, &Stamps::normals, &Stamps::texCoords,
                                          &Stamps::indices};
    // Kept across rows although each row has its own mesh, so stamps must differ between meshes
    // too. A counter starting afresh in each mesh would give the addVertex and addVertices rows
    // the same value and fail the count below.
    std::vector<std::uint64_t> seen;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Vertices and indices are filled, while colors, normals and texture coordinates are
        // empty. The getColorsPointer row therefore shows that handing out a writable pointer
        // stamps even an empty array.
        ofMesh mesh = cornerMesh({0, 1, 2, 0, 3, 1});
        const Stamps before = mesh.getStamps();
        row.change(mesh);
        const Stamps after = mesh.getStamps();
        for (auto array : all) {
            // A null row.array equals none of the five member pointers, so in the setMode, reserve
            // and reads rows each stamp goes to the branch that demands it stay the same.
            if (array == row.array) {
                EXPECT_NE(after.*array, before.*array);
                EXPECT_EQ(std::count(seen.begin(), seen.end(), after.*array), 0);
                seen.push_back(after.*array);
            } else {
                EXPECT_EQ(after.*array, before.*array);
            }
        }
        const ofMesh copy = mesh;
        EXPECT_EQ(copy.getStamps().vertices, after.vertices);
        EXPECT_EQ(copy.getStamps().indices, after.indices);
    }

    // clear() stamps the arrays it empties, not the ones that were empty.
    ofMesh mesh = cornerMesh({0, 1, 2});
    const Stamps before = mesh.getStamps();
    mesh.clear();
    EXPECT_NE(mesh.getStamps().vertices, before.vertices);
    EXPECT_NE(mesh.getStamps().indices, before.indices);
    // An array that was never touched has stamp 0, and clear() leaves it there because it had
    // nothing to empty.
    EXPECT_EQ(mesh.getStamps().colors, 0u);
}

// The bulk forms give what the per-element ones give, bit for bit, whether or not room was made.
TEST(ofMesh, BulkAppendsMatchPerElementAppends) {
    // Fractions such as 0.1f have no exact binary form, so a bulk path that rounded differently
    // would show up in the bits. The last index sits near the top of the 32-bit range to make the
    // offset wrap: 4000000000 + 400000000 gives 105032704.
    const ofVec3f verts[] = {{0.1f, 0.7f, -0.3f}, {1e-3f, 3, 9}, {-0.9f, 0.2f, 0.4f}};
    const unsigned int inds[] = {2, 0, 1, 4000000000u};
    for (bool reserved : {false, true}) {
        SCOPED_TRACE(reserved);
        ofMesh one, bulk;
        if (reserved) {
            // Exactly the final sizes: 1000 rounds of 3 vertices and of 4 indices. The reserved
            // run thus has room for all of it, while the other run has to grow along the way.
            bulk.reserveVertices(3000);
            bulk.reserveIndices(4000);
        }
        for (int k = 0; k < 1000; ++k) {
            // Runs through 0 to 6, so in every seventh round the scale is 0 and all three vertices
            // collapse onto the offset.
            const float scale = float(k % 7);
            const ofVec3f offset(k * 0.37f, float(k), -k * 1.1f);
            for (const ofVec3f& v : verts) one.addVertex(v * scale + offset);
            for (unsigned int i : inds) one.addIndex(i + unsigned(k) * 400000000u);
            bulk.addVertices(verts, 3, scale, offset);
            bulk.addIndices(inds, 4, unsigned(k) * 400000000u);
        }
        // Must hold before the memcmp, which reads 3000 vectors from both arrays whatever their
        // real sizes are.
        ASSERT_EQ(bulk.getNumVertices(), one.getNumVertices());
        // Compares bytes rather than values, because == would treat 0 and -0 as equal.
        EXPECT_EQ(std::memcmp(bulk.getVertices().data(), one.getVertices().data(), 3000 * sizeof(ofVec3f)), 0);
        EXPECT_EQ(bulk.getIndices(), one.getIndices());
    }
}

// A bulk append may be handed a run of the mesh's own array, as std::vector::insert may: the
// array grows while the run is read, and the run must be read where it then lies.
TEST(ofMesh, BulkAppendsReadARunOfTheMeshsOwnArrayAcrossGrowth) {
    struct Row {
        const char* name;
        void (*append)(ofMesh&);  // appends vertices or indices 1 to 4 of the mesh itself
        std::vector<ofVec3f> vertices;
        std::vector<unsigned int> indices;
    };
    // Each element holds its own position, so a wrong read is easy to recognise. For the run 1 to
    // 4, scale 2 and offset (0, 1, 0) turn (1, 0, 0) into (2, 1, 0), and index offset 10 turns 1
    // into 11.
    const std::vector<ofVec3f> ownVertices = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    const std::vector<unsigned int> ownIndices = {0, 1, 2, 3, 4};
    // Both arguments are taken by value, so ownVertices and ownIndices stay unchanged and can
    // serve again in the next row.
    const auto plus = [](auto own, auto appended) {
        own.insert(own.end(), appended.begin(), appended.end());
        return own;
    };
    const Row rows[] = {
        {"addVertices", [](ofMesh& m) { m.addVertices(std::as_const(m).getVerticesPointer() + 1, 4); },
         plus(ownVertices, std::vector<ofVec3f>{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}), ownIndices},
        {"addVertices scaled",
         [](ofMesh& m) { m.addVertices(std::as_const(m).getVerticesPointer() + 1, 4, 2, {0, 1, 0}); },
         plus(ownVertices, std::vector<ofVec3f>{{2, 1, 0}, {4, 1, 0}, {6, 1, 0}, {8, 1, 0}}), ownIndices},
        {"addIndices", [](ofMesh& m) { m.addIndices(std::as_const(m).getIndexPointer() + 1, 4); }, ownVertices,
         plus(ownIndices, std::vector<unsigned int>{1, 2, 3, 4})},
        {"addIndices offset", [](ofMesh& m) { m.addIndices(std::as_const(m).getIndexPointer() + 1, 4, 10); },
         ownVertices, plus(ownIndices, std::vector<unsigned int>{11, 12, 13, 14})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ofMesh mesh;
        for (std::size_t i = 0; i < ownVertices.size(); ++i) {
            mesh.addVertex(ownVertices[i]);
            mesh.addIndex(ownIndices[i]);
        }
        // Too little room for four more: the append must grow the array it reads from.
        ASSERT_LT(std::as_const(mesh).getVertices().capacity(), 9u);
        // Five elements are held and four more are coming, so nine are needed and a capacity below
        // that forces a reallocation. Should a library reserve more up front, this stops the test
        // rather than letting it pass without the growth it is about.
        ASSERT_LT(std::as_const(mesh).getIndices().capacity(), 9u);
        row.append(mesh);
        EXPECT_EQ(std::as_const(mesh).getVertices(), row.vertices);
        EXPECT_EQ(std::as_const(mesh).getIndices(), row.indices);
    }
}

// The appended normals, worked out by hand for the corners (0,0,0), (1,0,0), (0,1,0), (0,0,1):
// face (0,1,2) faces +z, (0,3,1) faces +y, (1,2,3) faces (1,1,1)/sqrt(3); a face with an index
// past the vertices gets zero, as does an index after the last whole triple; fewer than four
// indices append nothing. The normal already there stays first.
TEST(ofMeshFaceNormals, AddFaceNormalsAppendsTheHandComputedNormals) {
    // About 0.577. The edges of face (1,2,3) from its first corner are (-1, 1, 0) and (-1, 0, 1);
    // their cross product is (1, 1, 1), of length sqrt(3), so each component is divided by that.
    const float third = 1 / std::sqrt(3.0f);
    const ofVec3f z(0, 0, 1), y(0, 1, 0), slanted(third, third, third), none;
    struct Row {
        std::vector<unsigned int> indices;
        // False puts the normal only at the first index of a triple and leaves zero at the other
        // two; true repeats it at all three.
        bool perVertex;
        std::vector<ofVec3f> appended;
    } rows[] = {
        {{0, 1, 2, 0, 3, 1, 2}, false, {z, none, none, y, none, none, none}},
        {{0, 1, 2, 0, 3, 1, 2}, true, {z, z, z, y, y, y, none}},
        {{0, 3, 99, 1, 2, 3}, true, {none, none, none, slanted, slanted, slanted}},
        {{0, 3, 99, 1, 2, 3}, false, {none, none, none, slanted, none, none}},
        {{0, 1, 2}, true, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "perVertex " << row.perVertex << ", " << row.indices.size() << " indices");
        ofMesh mesh = cornerMesh(row.indices);
        // A value no face can produce, since its length is not 1. It shows that the call appends
        // after existing normals instead of replacing them, and it accounts for the + 1 in the
        // count.
        mesh.addNormals({ofVec3f(9, 9, 9)});
        mesh.addFaceNormals(row.perVertex);
        // Has to stop the test on a mismatch, because the loop below indexes up to
        // appended.size().
        ASSERT_EQ(mesh.getNumNormals(), int(row.appended.size()) + 1);
        EXPECT_EQ(mesh.getNormals()[0], ofVec3f(9, 9, 9));
        for (std::size_t i = 0; i < row.appended.size(); ++i) {
            SCOPED_TRACE(i);
            expectVec(mesh.getNormals()[i + 1], row.appended[i]);
        }
    }
}

// The normals addFaceNormals appends are those of the vertices and indices at the time of the
// call, whatever changes them before anything reads the normals, and a copy made in between
// carries them too.
TEST(ofMeshFaceNormals, TheNormalsAreThoseOfTheMeshAtTheCallWhateverChangesItLater) {
    // Taken from a separate mesh with the same corners and indices, so no later change can reach
    // it. getFaceNormals returns the list directly, which makes it the reference for what
    // addFaceNormals appends.
    const std::vector<ofVec3f> atTheCall = cornerMesh({0, 1, 2, 0, 3, 1}).getFaceNormals(true);
    const std::vector<ofVec3f> extra = {ofVec3f(9, 9, 9)};
    struct Row {
        const char* name;
        // A std::function rather than a function pointer, because the addNormals row captures
        // extra by reference.
        std::function<void(ofMesh&)> change;
        std::vector<ofVec3f> appendedAfter;  // normals the change itself appends
    } rows[] = {
        {"addVertex", [](ofMesh& m) { m.addVertex({5, 5, 5}); }, {}},
        {"addVertices", [](ofMesh& m) { const ofVec3f v[1] = {{5, 5, 5}}; m.addVertices(v, 1, 2, {1, 1, 1}); }, {}},
        {"getVertices", [](ofMesh& m) { m.getVertices()[1] = {0, 0, 7}; }, {}},
        {"getVerticesPointer", [](ofMesh& m) { m.getVerticesPointer()[2] = {7, 0, 0}; }, {}},
        {"addIndices", [](ofMesh& m) { const unsigned int i[3] = {1, 2, 3}; m.addIndices(i, 3, 0); }, {}},
        {"getIndices", [](ofMesh& m) { m.getIndices()[1] = 3; }, {}},
        {"getIndexPointer", [](ofMesh& m) { m.getIndexPointer()[2] = 3; }, {}},
        {"addNormals", [&](ofMesh& m) { m.addNormals(extra); }, extra},
        {"getNormalsPointer", [](ofMesh& m) { m.getNormalsPointer(); }, {}},
        {"copied", [](ofMesh& m) { m = ofMesh(m); }, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ofMesh mesh = cornerMesh({0, 1, 2, 0, 3, 1});
        mesh.addFaceNormals(true);
        // The count and hasNormals() must already include the six appended normals here, one per
        // index, before anything has read the normals themselves.
        EXPECT_EQ(mesh.getNumNormals(), 6);
        EXPECT_TRUE(mesh.hasNormals());
        // Has to run between addFaceNormals and the first getNormals: that gap is where normals
        // worked out late would pick up the changed vertices or indices.
        row.change(mesh);
        std::vector<ofVec3f> expected = atTheCall;
        expected.insert(expected.end(), row.appendedAfter.begin(), row.appendedAfter.end());
        EXPECT_EQ(mesh.getNormals(), expected);
    }

    // Emptied before anything read them: none are left to write.
    ofMesh cleared = cornerMesh({0, 1, 2, 0, 3, 1});
    cleared.addFaceNormals();
    // Clearing must also drop normals that were appended but not yet read; otherwise the
    // getNormals call below would bring them back into an empty mesh.
    cleared.clear();
    EXPECT_FALSE(cleared.hasNormals());
    EXPECT_TRUE(cleared.getNormals().empty());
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
    // Slots 2 and 4 are the last corner of the first face and the middle corner of the second,
    // both of which are zero in the per-face form above.
    expectVec(perVertex[2], {0, 0, 1});
    expectVec(perVertex[4], {0, 1, 0});
}

TEST(ofMeshFaceNormals, NormalsAreUnitLength) {
    // Face (1,2,3) is the telling one: its raw cross product has length sqrt(3), about 1.732. For
    // the faces at the origin corner it is already 1, so they would look right even without
    // normalising.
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

    // This mesh has four vertices, so here the index count alone falls short. The triangle above
    // is short on both counts.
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

    // All four points lie on one line, so the edges of each face are parallel and their cross
    // product is zero. Four vertices and six indices are still needed, or the result would be
    // empty and the loop would check nothing.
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
    // The bad index is in the second face only, so the test also shows that the face before it
    // keeps its normal.
    ofMesh mesh = cornerMesh({0, 1, 2, 0, 3, 99});
    const std::vector<ofVec3f> normals = mesh.getFaceNormals(false);
    ASSERT_EQ(normals.size(), 6u);
    expectVec(normals[0], {0, 0, 1});
    EXPECT_EQ(normals[3], ofVec3f(0, 0, 0));
}

// Records what the mesh hands over.
class RecordingRenderer : public ofBaseRenderer {
public:
    // The mesh pointer is kept only to compare identity. It does not own the mesh and is valid
    // only as long as the test's mesh lives.
    struct Call {
        ofMesh* mesh;
        ofPolyRenderMode mode;
        bool colors, textures, normals;
    };
    std::vector<Call> calls;

    const std::string& getType() override {
        // Static because the function returns a reference, which must stay valid after the call.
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
        // The old renderer has to be saved before the assignment below overwrites the shared slot
        // that ofGetCurrentRenderer() returns by reference.
        saved = ofGetCurrentRenderer();
        renderer = std::make_shared<RecordingRenderer>();
        ofGetCurrentRenderer() = renderer;
    }
    // Runs even when a test stops at a failed ASSERT or has emptied the slot itself, so later
    // tests find the renderer that was there before.
    void TearDown() override { ofGetCurrentRenderer() = saved; }

    std::shared_ptr<ofBaseRenderer> saved;
    // A second, typed handle to the recorder. It gives access to calls and keeps the recorder
    // alive when a test resets the current renderer.
    std::shared_ptr<RecordingRenderer> renderer;
};

TEST_F(ofMeshDraw, HandsTheMeshAndItsUseFlagsToTheCurrentRenderer) {
    ofMesh mesh;
    mesh.drawWireframe();
    EXPECT_TRUE(renderer->calls.empty());  // no vertices, no call

    mesh.addVertex({0, 0, 0});
    // Textures stay on while the other two go off, so a mesh that passed one value for all three
    // flags would be caught.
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
    // The vertex matters: an empty mesh makes no draw call anyway, so the missing renderer would
    // never come into play.
    mesh.addVertex({0, 0, 0});
    mesh.drawWireframe();
    EXPECT_TRUE(renderer->calls.empty());
}

}  // namespace
