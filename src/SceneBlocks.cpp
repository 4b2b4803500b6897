#include "SceneBlocks.h"

#include "AppState.h"

SceneBlocks& sceneBlocks() {
    static SceneBlocks blocks;
    return blocks;
}

void recordSceneBlock() {
    SceneBlocks& blocks = sceneBlocks();
    appendVertexBlock(blocks.bounds, theMesh, boxVertexCount);
    blocks.indicesStamp = theMesh.getStamps().indices;
}

void recordSceneBlocks() {
    SceneBlocks& blocks = sceneBlocks();
    blocks.bounds = measureVertexBlocks(theMesh, boxVertexCount);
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
    return boxVertexCount > 0 && blocks.bounds.blockSize == boxVertexCount &&
           blocks.bounds.verticesStamp == stamps.vertices && blocks.indicesStamp == stamps.indices &&
           std::size_t(theMesh.getNumVertices()) == blocks.bounds.blocks.size() * std::size_t(boxVertexCount);
}

void resetSceneBlocks() {
    sceneBlocks() = SceneBlocks();
}
