// Room for many systems made at once: every planned system gets its slot in `systems` and its
// block of theMesh's vertices and indices, so that the systems can be built in any order, on any
// thread, each writing only its own slot and block, and still leave what building them one after
// another in order leaves. SystemBuilder builds them on every core while the records arrive;
// SliceLoad many at a time between a page's turns.
#pragma once

#include "Picking.h"

#include <cstddef>
#include <vector>

class ofVec3f;
struct Query;

class SystemRoom {
public:
    SystemRoom() = default;
    // Room for `count` systems after those there are, its pages made ready on every thread the
    // program may use rather than one by one by the first writes.
    explicit SystemRoom(std::size_t count);

    // Builds planned system k (counted from the room's first) from the records [first, last) of
    // one user: its level, satellites and sphere, in its slot and block, and measures the
    // sphere's ball while its vertices are at hand. Systems of different k may be built at once.
    void build(std::size_t k, const Query* first, const Query* last);

    // Leaves systems, theMesh, the counters and the scene blocks as the room's first `count`
    // systems built in order leave them; the room beyond them goes.
    void keepWholeSystems(std::size_t count);

private:
    std::size_t firstSystem = 0, firstVertex = 0, firstIndex = 0;
    int levelsBefore = 0;
    unsigned indexBase = 0;  // globalIndexCount before the first
    ofVec3f* vertices = nullptr;
    unsigned int* indices = nullptr;
    std::vector<VertexBlockBound> balls;  // each planned sphere's, once built
};
