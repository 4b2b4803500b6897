// The record of theMesh's sphere blocks, made as the systems append their spheres: the same balls
// as measuring the finished mesh, and trusted only while theMesh is what the systems made.
#include "AppState.h"
#include "SceneBlocks.h"

#include <gtest/gtest.h>

namespace {

class SceneBlocksTest : public testing::Test {
protected:
    void SetUp() override { resetAppStateForTesting(); }
    void TearDown() override { resetAppStateForTesting(); }
};

void appendSystems(int count) {
    for (int u = 0; u < count; ++u) {
        std::vector<Query> queries(std::size_t(10 + u % 45));
        for (std::size_t i = 0; i < queries.size(); ++i) {
            queries[i].day = int((u * 5 + int(i)) % 31) * 2;
            queries[i].hour = int((u + int(i) * 7) % 24) * 6;
        }
        systems.emplace_back(u, queries);
    }
}

bool sameBall(const VertexBlockBound& a, const VertexBlockBound& b) {
    return a.centre == b.centre && a.radius == b.radius;
}

}  // namespace

// 70 systems: two whole groups of 32 blocks and a partial third, which grows with every append.
TEST_F(SceneBlocksTest, BallsRecordedAsTheSpheresGoInAreThoseOfTheFinishedMesh) {
    appendSystems(70);
    const VertexBlockBounds measured = measureVertexBlocks(theMesh, boxVertexCount);
    const VertexBlockBounds& recorded = sceneBlocks().bounds;
    EXPECT_TRUE(sceneBlocksDescribeTheMesh());
    EXPECT_EQ(recorded.verticesStamp, theMesh.getStamps().vertices);
    EXPECT_EQ(recorded.blockSize, 325);
    ASSERT_EQ(recorded.blocks.size(), measured.blocks.size());
    ASSERT_EQ(recorded.groups.size(), 3u);
    ASSERT_EQ(measured.groups.size(), 3u);
    for (std::size_t k = 0; k < measured.blocks.size(); ++k) {
        EXPECT_TRUE(sameBall(recorded.blocks[k], measured.blocks[k])) << k;
    }
    for (std::size_t g = 0; g < measured.groups.size(); ++g) {
        EXPECT_TRUE(sameBall(recorded.groups[g], measured.groups[g])) << g;
    }
}

// Normals appended afterwards change nothing the record describes; a write to the positions or
// the indices, or a vertex appended by hand, ends its use.
TEST_F(SceneBlocksTest, OnlyTheMeshTheSystemsMadeIsDescribed) {
    EXPECT_FALSE(sceneBlocksDescribeTheMesh()) << "no systems, nothing to describe";
    appendSystems(3);
    theMesh.addFaceNormals(false);
    EXPECT_TRUE(sceneBlocksDescribeTheMesh());

    const auto changed = [](auto change) {
        resetAppStateForTesting();
        appendSystems(3);
        change();
        return !sceneBlocksDescribeTheMesh();
    };
    EXPECT_TRUE(changed([] { theMesh.getVertices()[5].x += 1; }));
    EXPECT_TRUE(changed([] { theMesh.getIndices()[5] = 0; }));
    EXPECT_TRUE(changed([] { theMesh.addVertex(ofVec3f(0, 0, 0)); }));
}
