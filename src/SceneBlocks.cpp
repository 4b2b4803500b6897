/*
 * Keeps one bounding ball per block of theMesh, together with the vertex and index stamps the mesh
 * had when recorded. Recording must follow the mesh change it describes, because the stamps are
 * read at that moment. Later calls compare stamps instead of rescanning vertices, and a differing
 * vertex stamp makes sceneBlockBounds measure everything again.
 */
#include "SceneBlocks.h"

#include "AppState.h"

#include <algorithm>
#include <utility>

SceneBlocks& sceneBlocks() {
    static SceneBlocks blocks;
    return blocks;
}

void recordSceneBlock() {
    SceneBlocks& blocks = sceneBlocks();
    appendVertexBlock(blocks.bounds, theMesh, boxVertexCount);
    blocks.indicesStamp = theMesh.getStamps().indices;
}

void recordSceneBlocks(std::size_t firstVertex, std::vector<VertexBlockBound> built) {
    SceneBlocks& blocks = sceneBlocks();
    const std::size_t blockSize = std::size_t(std::max(boxVertexCount, 0));
    // With blocks of 325 vertices, a start at 650 leaves two earlier blocks to measure, while 700
    // falls inside a block, so the balls in `built` would not line up and all are measured afresh.
    if (blockSize == 0 || firstVertex % blockSize != 0) {
        blocks.bounds = measureVertexBlocks(theMesh, boxVertexCount);
    } else {
        std::vector<VertexBlockBound> before;
        const ofVec3f* vertices = std::as_const(theMesh).getVerticesPointer();
        for (std::size_t start = 0; start < firstVertex; start += blockSize) {
            before.push_back(measureVertexBlock(vertices + start, int(blockSize)));
        }
        built.insert(built.begin(), before.begin(), before.end());
        blocks.bounds = vertexBlocksFrom(theMesh, boxVertexCount, std::move(built));
    }
    blocks.indicesStamp = theMesh.getStamps().indices;
}

const VertexBlockBounds& sceneBlockBounds() {
    VertexBlockBounds& bounds = sceneBlocks().bounds;
    if (bounds.verticesStamp != theMesh.getStamps().vertices || boxVertexCount != bounds.blockSize) {
        bounds = measureVertexBlocks(theMesh, boxVertexCount);
    }
    return bounds;
}

bool sceneBlocksDescribeTheMesh() {
    const SceneBlocks& blocks = sceneBlocks();
    const ofMesh::Stamps& stamps = theMesh.getStamps();
    // The count test rejects leftover vertices: three balls need exactly 975 at 325 each.
    return boxVertexCount > 0 && blocks.bounds.blockSize == boxVertexCount &&
           blocks.bounds.verticesStamp == stamps.vertices && blocks.indicesStamp == stamps.indices &&
           std::size_t(theMesh.getNumVertices()) == blocks.bounds.blocks.size() * std::size_t(boxVertexCount);
}

void resetSceneBlocks() {
    sceneBlocks() = SceneBlocks();
}
