#include "SatelliteSystem.h"

#include "AppState.h"
#include "SceneBlocks.h"

#include <cmath>
#include <utility>

// draw() lives in SatelliteSystemDraw.cpp with the rest of the scene drawing.

SatelliteSystem::SatelliteSystem(int userId, std::vector<Query> queries) : userId(userId) {
    ++globalY;
    const float level = float(globalY);

    // All position arithmetic in single precision: picking and drawing read these floats back.
    satellites.reserve(queries.size());
    for (Query& q : queries) {
        const float x = float(q.day);
        const float z = float(q.hour);
        center.x += x;
        center.y += level;
        center.z += z;
        satellites.emplace_back(std::move(q.text), ofVec3f(x, level, z));
    }
    const float n = float(queries.size());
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

    // The sphere grows in steps of ten queries and is unrelated to `radius`. Its strip-ordered
    // index list goes into theMesh unchanged, where it is read as separate triangles: that is
    // the wireframe the scene shows. A sphere's vertices are its unit normals times its radius,
    // so one unit sphere serves every system with the very same floats.
    const ofMesh& unit = unitSphere();
    boxVertexCount = unit.getNumVertices();
    theMesh.addVertices(unit.getNormals().data(), boxVertexCount, float(queries.size() / 10), center);
    // Unsigned sum: the index type of the mesh.
    theMesh.addIndices(unit.getIndices().data(), unit.getNumIndices(), unsigned(globalIndexCount));
    globalIndexCount += boxVertexCount;
    recordSceneBlock();
}

const ofMesh& SatelliteSystem::unitSphere() {
    static const ofMesh sphere = ofMesh::sphere(1, sphereResolution, OF_PRIMITIVE_TRIANGLE_STRIP);
    return sphere;
}
