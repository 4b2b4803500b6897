// The scene's state as far as loading makes it, for comparing two ways of loading: the records,
// the systems, the mesh, the counters and the record of the mesh's blocks.
#pragma once

#include "AppState.h"
#include "SceneBlocks.h"

#include <cstddef>
#include <string>
#include <tuple>
#include <vector>

struct LoadedScene {
    std::vector<std::tuple<int, std::string, int, int>> records;  // user, text, day, hour
    std::vector<std::tuple<std::string, ofVec3f, float>> pillarRows;  // title, foot, height
    std::vector<std::tuple<int, ofVec3f, float, std::size_t>> systemShapes;  // user, centre, radius, satellites
    std::vector<std::tuple<std::string, ofVec3f>> satelliteRows;  // every system's, in order
    std::vector<ofVec3f> vertices, normals;
    std::vector<unsigned int> indices;
    std::vector<std::tuple<ofVec3f, float>> blockBalls;
    std::tuple<int, int, int> counters;  // globalY, globalIndexCount, boxVertexCount
    bool blocksDescribeTheMesh = false;

    static LoadedScene now() {
        LoadedScene l;
        for (const Query& q : data) l.records.emplace_back(q.userId, q.text, q.day, q.hour);
        for (const Pillar& p : pillars) l.pillarRows.emplace_back(p.title, p.position, p.height);
        for (const SatelliteSystem& s : systems) {
            l.systemShapes.emplace_back(s.userId, s.center, s.radius, s.satellites.size());
            for (const Satellite& satellite : s.satellites) l.satelliteRows.emplace_back(satellite.text, satellite.position);
        }
        l.vertices = theMesh.getVertices();
        l.normals = theMesh.getNormals();
        l.indices = theMesh.getIndices();
        for (const VertexBlockBound& ball : sceneBlocks().bounds.blocks) l.blockBalls.emplace_back(ball.centre, ball.radius);
        l.counters = {globalY, globalIndexCount, boxVertexCount};
        l.blocksDescribeTheMesh = sceneBlocksDescribeTheMesh();
        return l;
    }
    bool operator==(const LoadedScene& o) const {
        return records == o.records && pillarRows == o.pillarRows && systemShapes == o.systemShapes &&
               satelliteRows == o.satelliteRows && vertices == o.vertices && normals == o.normals &&
               indices == o.indices && blockBalls == o.blockBalls && counters == o.counters &&
               blocksDescribeTheMesh == o.blocksDescribeTheMesh;
    }
};
