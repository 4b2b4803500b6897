#include "SatelliteSystem.h"

#include "AppState.h"
#include "SceneBlocks.h"

#include <cmath>
#include <utility>

// draw() lives in SatelliteSystemDraw.cpp with the rest of the scene drawing.

SatelliteSystem::SatelliteSystem(int userId, std::vector<Query> queries)
    : SatelliteSystem(userId, queries.data(), queries.data() + queries.size(), globalY + 1) {
    ++globalY;
    // Its strip-ordered index list goes into theMesh unchanged, where it is read as separate
    // triangles: that is the wireframe the scene shows.
    const ofMesh& unit = unitSphere();
    boxVertexCount = unit.getNumVertices();
    theMesh.addVertices(unit.getNormals().data(), boxVertexCount, sphereRadius(), center);
    // Unsigned sum: the index type of the mesh.
    theMesh.addIndices(unit.getIndices().data(), unit.getNumIndices(), unsigned(globalIndexCount));
    globalIndexCount += boxVertexCount;
    recordSceneBlock();
}

SatelliteSystem::SatelliteSystem(int userId, const Query* first, const Query* last, int level)
    : userId(userId), queryCount(std::size_t(last - first)) {
    const float y = float(level);

    // All position arithmetic in single precision: picking and drawing read these floats back.
    satellites.reserve(queryCount);
    for (const Query* q = first; q != last; ++q) {
        const float x = float(q->day);
        const float z = float(q->hour);
        center.x += x;
        center.y += y;
        center.z += z;
        satellites.emplace_back(q->text, ofVec3f(x, y, z));
    }
    const float n = float(queryCount);
    if (n != 0) {
        center.x /= n;
        center.y /= n;
        center.z /= n;
    }
    for (const Satellite& s : satellites) {
        const float dy = center.y - s.position.y;
        const float dx = center.x - s.position.x;
        const float dz = center.z - s.position.z;
        const float d = std::sqrt((dy * dy + dx * dx) + dz * dz);
        if (d > radius) {
            radius = d;
        }
    }
}

// The sphere grows in steps of ten queries and is unrelated to `radius`. A sphere's vertices
// are its unit normals times its radius, so one unit sphere serves every system with the very
// same floats.
float SatelliteSystem::sphereRadius() const {
    return float(queryCount / 10);
}

void SatelliteSystem::placeSphere(ofVec3f* vertices, unsigned int* indices, unsigned int firstVertex) const {
    const ofMesh& unit = unitSphere();
    const float scale = sphereRadius();
    const std::vector<ofVec3f>& normals = unit.getNormals();
    // The arithmetic of ofMesh::addVertices with a scale and an offset.
    for (std::size_t i = 0; i < normals.size(); ++i) {
        const ofVec3f scaled = normals[i] * scale;
        vertices[i] = scaled + center;
    }
    const std::vector<unsigned int>& order = unit.getIndices();
    for (std::size_t i = 0; i < order.size(); ++i) indices[i] = order[i] + firstVertex;
}

std::size_t SatelliteSystem::sphereVertices() {
    return std::size_t(unitSphere().getNumVertices());
}

std::size_t SatelliteSystem::sphereIndices() {
    return std::size_t(unitSphere().getNumIndices());
}

const ofMesh& SatelliteSystem::unitSphere() {
    static const ofMesh sphere = ofMesh::sphere(1, sphereResolution, OF_PRIMITIVE_TRIANGLE_STRIP);
    return sphere;
}
