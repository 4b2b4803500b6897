// Total area of a triangle mesh's faces in the x-y plane: what a tessellation must cover.
#pragma once

#include "ofMesh.h"

#include <cmath>

inline double triangleAreaXY(const ofMesh& mesh) {
    double sum = 0;
    const auto& v = mesh.getVertices();
    const auto& idx = mesh.getIndices();
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const ofVec3f &a = v[idx[i]], &b = v[idx[i + 1]], &c = v[idx[i + 2]];
        sum += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return sum;
}
