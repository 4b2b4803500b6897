// The picking scan as it reads most directly: one worldToScreen per vertex. The reference the
// once-per-press fast path is checked (tests) and timed (benchmark) against.
#pragma once

#include "ofCamera.h"
#include "ofMesh.h"
#include "ofRectangle.h"

#include <cmath>

inline int naiveNearestVertex(const ofMesh& mesh, const ofCamera& camera, const ofRectangle& viewport,
                              float mx, float my) {
    int best = 0;
    float bestDistance = 0;
    for (int i = 0; i < mesh.getNumVertices(); ++i) {
        const ofVec3f p = camera.worldToScreen(mesh.getVertex(i), viewport);
        const float dx = p.x - mx, dy = p.y - my;
        const float d = std::sqrt(dx * dx + dy * dy) + p.z * p.z;
        if (i == 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}
