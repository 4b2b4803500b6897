#include "Picking.h"

#include "AppState.h"

#include <cmath>
#include <cstdio>
#include <string>

int pickNearestVertex(const ofMesh& mesh, const ofCamera& camera, const ofRectangle& viewport, float pointerX,
                      float pointerY) {
    const int count = mesh.getNumVertices();
    if (count == 0) return -1;

    // The model-view-projection matrix is the same for every vertex of a press: computed once,
    // it gives exactly the screen points of a per-vertex worldToScreen, at a fraction of the cost.
    const ofMatrix4x4 modelViewProjection = camera.getModelViewProjectionMatrix(viewport);
    const ofVec3f* vertices = mesh.getVerticesPointer();

    int best = -1;
    float bestDistance = 0;
    for (int i = 0; i < count; ++i) {
        const ofVec3f p = ofCamera::worldToScreen(vertices[i], modelViewProjection, viewport);
        const float dx = p.x - pointerX;
        const float dy = p.y - pointerY;
        const float distance = std::sqrt(dx * dx + dy * dy) + p.z * p.z;
        // Strictly less: ties keep the lower index. A NaN compares false, so it cannot win, and
        // it cannot seed the search either (it would then block every later vertex).
        if (distance < bestDistance || (best < 0 && !std::isnan(distance))) {
            best = i;
            bestDistance = distance;
        }
    }
    return best < 0 ? 0 : best;  // all NaN: the first vertex, as a plain scan would give
}

int selectSystemAt(float pointerX, float pointerY, const ofCamera& camera, const ofRectangle& viewport) {
    // Without systems there is no block size to divide by and nothing to select.
    if (systems.empty() || boxVertexCount <= 0) return -1;
    const int vertex = pickNearestVertex(theMesh, camera, viewport, pointerX, pointerY);
    if (vertex < 0) return -1;
    const std::size_t k = std::size_t(vertex / boxVertexCount);
    if (k >= systems.size()) return -1;  // a mesh out of step with systems: select nothing

    const std::string line = "Index clicked: " + std::to_string(k) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);

    for (SatelliteSystem& system : systems) system.selected = false;
    systems[k].selected = true;
    return int(k);
}
