/*
 * Lays out storage for a batch of planned systems before the first one is built, so that building
 * neither grows an array nor takes a lock. The constructor notes where the batch begins and sizes
 * the arrays; build finds its places from k alone, since all spheres take the same number of
 * vertices and indices. Once no build is running, keepWholeSystems trims the arrays and moves the
 * counters on.
 */
#include "SystemRoom.h"

#include "AppState.h"
#include "FaultIn.h"
#include "SceneBlocks.h"

#include <utility>

SystemRoom::SystemRoom(std::size_t count)
    : firstSystem(systems.size()),
      firstVertex(std::size_t(theMesh.getNumVertices())),
      firstIndex(std::size_t(theMesh.getNumIndices())),
      levelsBefore(globalY),
      indexBase(unsigned(globalIndexCount)),
      balls(count) {
    theMesh.reserveVertices(firstVertex + count * SatelliteSystem::sphereVertices());
    theMesh.reserveIndices(firstIndex + count * SatelliteSystem::sphereIndices());
    // Comes between reserve and resize, so the pages are ready before resize writes to them. Read
    // through const because the mesh's non-const getters mark it changed.
    faultInRoom(std::as_const(theMesh).getVertices());
    faultInRoom(std::as_const(theMesh).getIndices());
    systems.resize(firstSystem + count);
    theMesh.getVertices().resize(firstVertex + count * SatelliteSystem::sphereVertices());
    theMesh.getIndices().resize(firstIndex + count * SatelliteSystem::sphereIndices());
    vertices = theMesh.getVertices().data() + firstVertex;
    indices = theMesh.getIndices().data() + firstIndex;
}

void SystemRoom::build(std::size_t k, const Query* first, const Query* last) {
    SatelliteSystem& system = systems[firstSystem + k];
    // The level depends on k, not on build order: with levelsBefore 5, k = 2 gets level 8, and
    // keeping three systems leaves globalY at 8.
    system = SatelliteSystem(first->userId, first, last, levelsBefore + int(k) + 1);
    ofVec3f* const sphere = vertices + k * SatelliteSystem::sphereVertices();
    system.placeSphere(sphere, indices + k * SatelliteSystem::sphereIndices(),
                       indexBase + unsigned(k * SatelliteSystem::sphereVertices()));
    balls[k] = measureVertexBlock(sphere, int(SatelliteSystem::sphereVertices()));
}

void SystemRoom::keepWholeSystems(std::size_t count) {
    systems.resize(firstSystem + count);
    // Written in place: the arrays are marked changed again, whatever their size.
    theMesh.getVertices().resize(firstVertex + count * SatelliteSystem::sphereVertices());
    theMesh.getIndices().resize(firstIndex + count * SatelliteSystem::sphereIndices());
    globalY = levelsBefore + int(count);
    globalIndexCount = int(indexBase + unsigned(count * SatelliteSystem::sphereVertices()));
    if (count > 0) {
        boxVertexCount = int(SatelliteSystem::sphereVertices());
        balls.resize(count);
        recordSceneBlocks(firstVertex, std::move(balls));
    }
}
