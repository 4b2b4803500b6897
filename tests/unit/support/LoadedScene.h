// The scene's state as far as loading makes it, for comparing two ways of loading.
#pragma once

#include "AppState.h"

#include <cstddef>
#include <vector>

struct LoadedScene {
    std::vector<ofVec3f> vertices, normals;
    std::vector<unsigned int> indices;
    std::vector<int> userIds;
    std::vector<ofVec3f> pillarTops;
    std::size_t rowCount = 0, pillarCount = 0;
    int levels = 0;

    static LoadedScene now() {
        LoadedScene l{theMesh.getVertices(), theMesh.getNormals(), theMesh.getIndices(), {}, {}, data.size(),
                      pillars.size(), globalY};
        for (const SatelliteSystem& s : systems) l.userIds.push_back(s.userId);
        for (const Pillar& p : pillars) l.pillarTops.push_back(p.top());
        return l;
    }
    bool operator==(const LoadedScene& o) const {
        return vertices == o.vertices && normals == o.normals && indices == o.indices && userIds == o.userIds && pillarTops == o.pillarTops &&
               rowCount == o.rowCount && pillarCount == o.pillarCount && levels == o.levels;
    }
};
