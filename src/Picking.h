// Mouse picking: a press selects the system whose sphere holds the mesh vertex nearest to the
// pointer on the screen. Every vertex of theMesh in front of the camera is projected with the
// camera of the last frame; the winning vertex number maps to a system by division, since each
// system owns one block of boxVertexCount consecutive vertices, in the order of systems.
//
// Vertices behind the camera (clip w <= 0) are left out: they project mirrored through the
// window's centre, onto whatever is drawn there, and would win presses on systems the user sees.
#pragma once

#include "ofCamera.h"
#include "ofMesh.h"
#include "ofRectangle.h"

#include <cstdint>
#include <vector>

// The index of the vertex of `mesh` nearest to the pointer (pointerX, pointerY), or -1 when no
// vertex can be picked (none in front of the camera). The distance is |screen point - pointer|
// in pixels plus the square of the projected depth, as if the pointer sat at depth 0. Ties go to
// the lower index. A vertex whose distance is not a number (one behind the camera or with a
// coordinate that is not a number) is never picked.
int pickNearestVertex(const ofMesh& mesh, const ofCamera& camera, const ofRectangle& viewport, float pointerX,
                      float pointerY);

// The distance used above for each of `count` vertices, written to `distances`: the screen point
// of ofCamera::worldToScreen(vertex, modelViewProjection, viewport), exactly, measured from the
// pointer; NaN for a vertex behind the camera. Vectorised where the processor allows, with
// results equal bit for bit to the scalar computation.
void pickDistances(const ofVec3f* vertices, int count, const ofMatrix4x4& modelViewProjection,
                   const ofRectangle& viewport, float pointerX, float pointerY, float* distances);

// A ball holding every vertex of one block of consecutive vertices whose coordinates are all
// numbers. Only those can be picked: an infinite or NaN coordinate makes the distance NaN. A
// negative radius: the block has no such vertex.
struct VertexBlockBound {
    ofVec3f centre;
    float radius = -1;
    bool empty() const { return radius < 0; }
};

// Balls around the blocks of a mesh's vertices, and around groups of consecutive blocks, so that
// a press can pass over a whole group at once.
struct VertexBlockBounds {
    static constexpr int blocksPerGroup = 32;
    std::uint64_t verticesStamp = 0;       // the stamp of the vertices measured (ofMesh::getStamps)
    int blockSize = 0;                     // vertices per block (the last block may be shorter)
    std::vector<VertexBlockBound> blocks;  // block k: vertices [k·blockSize, (k + 1)·blockSize)
    std::vector<VertexBlockBound> groups;  // group g: blocks [g·blocksPerGroup, (g + 1)·blocksPerGroup)
};

// Measured from the vertices themselves, rounded outwards. Empty for blockSize <= 0.
VertexBlockBounds measureVertexBlocks(const ofMesh& mesh, int blockSize);

// The ball of one block: vertices [vertices, vertices + count), as measureVertexBlocks measures it.
VertexBlockBound measureVertexBlock(const ofVec3f* vertices, int count);
// measureVertexBlocks(mesh, blockSize) from its blocks measured beforehand (one per block of the
// mesh's vertices as they are now, in order): only the groups are measured here.
VertexBlockBounds vertexBlocksFrom(const ofMesh& mesh, int blockSize, std::vector<VertexBlockBound> blocks);

// Brings `bounds` up to `mesh` after one more block of blockSize vertices was appended to it:
// measures only that block (and its group) when `bounds` held every earlier block, else
// measures the whole mesh again. The result equals measureVertexBlocks(mesh, blockSize).
void appendVertexBlock(VertexBlockBounds& bounds, const ofMesh& mesh, int blockSize);

// The smallest distance (as pickDistances measures it) that a vertex inside the ball could
// have, rounded down far enough to cover the rounding of the single-precision computation;
// +infinity for an empty ball or one wholly behind the camera; -infinity when no bound can be
// formed (the ball straddles the camera plane).
double blockDistanceLowerBound(const VertexBlockBound& bound, const ofMatrix4x4& modelViewProjection,
                               const ofRectangle& viewport, float pointerX, float pointerY);

// pickNearestVertex's answer, bit for bit, projecting only the blocks whose lower bound (and
// their group's) does not exceed the best distance found so far, the most promising first.
// Falls back to the full scan when the bounds were not measured on these vertices.
int pickNearestVertexInBlocks(const ofMesh& mesh, const VertexBlockBounds& bounds, const ofCamera& camera,
                              const ofRectangle& viewport, float pointerX, float pointerY);

// Makes system k (an index into systems) the only selected one: the selection a press leaves.
void selectOnlySystem(std::size_t k);

// A whole press: picks in theMesh, prints "Index clicked: k\n" to standard output and makes
// system k the only selected one. Returns k, or -1 when there is nothing to pick (no systems, or
// no vertex in front of the camera): then nothing is printed and the selection stays as it was.
int selectSystemAt(float pointerX, float pointerY, const ofCamera& camera, const ofRectangle& viewport);
