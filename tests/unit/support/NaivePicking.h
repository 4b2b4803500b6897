// The picking scan as it reads most directly: one worldToScreen per vertex in front of the
// camera, -1 when there is none. The reference the once-per-press fast path is checked (tests)
// and timed (benchmark) against.
#pragma once

#include "ofCamera.h"
#include "ofMesh.h"
#include "ofRectangle.h"

#include <cmath>

inline int naiveNearestVertex(const ofMesh& mesh, const ofCamera& camera, const ofRectangle& viewport,
                              float mx, float my) {
    const ofMatrix4x4 mvp = camera.getModelViewProjectionMatrix(viewport);
    int best = -1;
    float bestDistance = 0;
    for (int i = 0; i < mesh.getNumVertices(); ++i) {
        const ofVec3f v = mesh.getVertex(i);
        const float w = v.x * mvp.m[0][3] + v.y * mvp.m[1][3] + v.z * mvp.m[2][3] + mvp.m[3][3];
        if (!(w > 0)) continue;  // behind the camera
        const ofVec3f p = camera.worldToScreen(v, viewport);
        const float dx = p.x - mx, dy = p.y - my;
        const float d = std::sqrt(dx * dx + dy * dy) + p.z * p.z;
        if (std::isnan(d)) continue;
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}
