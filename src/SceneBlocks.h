// What the systems record about theMesh as they append their spheres: each block of
// boxVertexCount consecutive vertices is one sphere, indexed by the unit sphere's own index list
// offset by the block's first vertex, and held in a ball measured as the sphere went in. Picking
// passes over blocks by their balls; drawing keeps one copy of the index list and leaves out the
// blocks whose balls lie outside the view.
#pragma once

#include "Picking.h"

#include "ofMesh.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct SceneBlocks {
    VertexBlockBounds bounds;       // one ball per sphere; bounds.verticesStamp as after the last append
    std::uint64_t indicesStamp = 0;  // theMesh's index stamp after the last append
};

// The record of theMesh's blocks.
SceneBlocks& sceneBlocks();

// Called once a system has appended its sphere to theMesh: measures that block.
void recordSceneBlock();

// Called once many systems have written their spheres into theMesh in place, `built` holding the
// balls of their blocks, from vertex `firstVertex` to the end, measured as the spheres went in:
// measures the blocks before (all of them when the spheres do not start at a block's start).
void recordSceneBlocks(std::size_t firstVertex, std::vector<VertexBlockBound> built);

// The balls of theMesh's blocks as its vertices are now: those recorded as the spheres went in,
// measured again only when the vertices have changed since.
const VertexBlockBounds& sceneBlockBounds();

// Whether theMesh is still exactly what the systems appended (no other change to its vertices
// or indices since), so that the record describes it.
bool sceneBlocksDescribeTheMesh();

// Back to no blocks (for tests, with the rest of the state).
void resetSceneBlocks();
