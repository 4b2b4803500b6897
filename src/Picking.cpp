#include "Picking.h"

#include "AppState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

static_assert(sizeof(ofVec3f) == 3 * sizeof(float), "vertices are read as packed float triples");

void pickDistances(const ofVec3f* vertices, int count, const ofMatrix4x4& modelViewProjection,
                   const ofRectangle& viewport, float pointerX, float pointerY, float* distances) {
    int i = 0;
#if defined(__SSE2__)
    // Four vertices per step. Every lane performs the scalar operations below in the same order,
    // and the vector divide and square root round exactly as the scalar ones, so each distance is
    // bit for bit the one of the scalar loop.
    const float(&m)[4][4] = modelViewProjection.m;
    const __m128 m00 = _mm_set1_ps(m[0][0]), m10 = _mm_set1_ps(m[1][0]), m20 = _mm_set1_ps(m[2][0]),
                 m30 = _mm_set1_ps(m[3][0]);
    const __m128 m01 = _mm_set1_ps(m[0][1]), m11 = _mm_set1_ps(m[1][1]), m21 = _mm_set1_ps(m[2][1]),
                 m31 = _mm_set1_ps(m[3][1]);
    const __m128 m02 = _mm_set1_ps(m[0][2]), m12 = _mm_set1_ps(m[1][2]), m22 = _mm_set1_ps(m[2][2]),
                 m32 = _mm_set1_ps(m[3][2]);
    const __m128 m03 = _mm_set1_ps(m[0][3]), m13 = _mm_set1_ps(m[1][3]), m23 = _mm_set1_ps(m[2][3]),
                 m33 = _mm_set1_ps(m[3][3]);
    const __m128 one = _mm_set1_ps(1.0f), half = _mm_set1_ps(0.5f);
    const __m128 width = _mm_set1_ps(viewport.width), height = _mm_set1_ps(viewport.height);
    const __m128 left = _mm_set1_ps(viewport.x), top = _mm_set1_ps(viewport.y);
    const __m128 px = _mm_set1_ps(pointerX), py = _mm_set1_ps(pointerY);
    const float* packed = &vertices[0].x;
    for (; i + 4 <= count; i += 4) {
        // x0 y0 z0 x1 | y1 z1 x2 y2 | z2 x3 y3 z3  ->  x0..x3, y0..y3, z0..z3
        const __m128 a = _mm_loadu_ps(packed + 3 * i);
        const __m128 b = _mm_loadu_ps(packed + 3 * i + 4);
        const __m128 c = _mm_loadu_ps(packed + 3 * i + 8);
        const __m128 x = _mm_shuffle_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 2, 3, 0)),
                                        _mm_shuffle_ps(b, c, _MM_SHUFFLE(1, 1, 2, 2)), _MM_SHUFFLE(2, 0, 1, 0));
        const __m128 y = _mm_shuffle_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 1, 1)),
                                        _mm_shuffle_ps(b, c, _MM_SHUFFLE(2, 2, 3, 3)), _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 z = _mm_shuffle_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(1, 1, 2, 2)),
                                        _mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 3, 0, 0)), _MM_SHUFFLE(2, 0, 2, 0));

        // ((x m0c + y m1c) + z m2c) + m3c, as ofCamera::worldToScreen sums it.
        const auto column = [&](__m128 r0, __m128 r1, __m128 r2, __m128 r3) {
            return _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, r0), _mm_mul_ps(y, r1)), _mm_mul_ps(z, r2)), r3);
        };
        const __m128 d = _mm_div_ps(one, column(m03, m13, m23, m33));
        const __m128 nx = _mm_mul_ps(column(m00, m10, m20, m30), d);
        const __m128 ny = _mm_mul_ps(column(m01, m11, m21, m31), d);
        const __m128 nz = _mm_mul_ps(column(m02, m12, m22, m32), d);
        const __m128 sx = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(_mm_add_ps(nx, one), half), width), left);
        const __m128 sy = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(_mm_sub_ps(one, ny), half), height), top);
        const __m128 dx = _mm_sub_ps(sx, px);
        const __m128 dy = _mm_sub_ps(sy, py);
        const __m128 planar = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)));
        _mm_storeu_ps(distances + i, _mm_add_ps(planar, _mm_mul_ps(nz, nz)));
    }
#endif
    for (; i < count; ++i) {
        const ofVec3f p = ofCamera::worldToScreen(vertices[i], modelViewProjection, viewport);
        const float dx = p.x - pointerX;
        const float dy = p.y - pointerY;
        distances[i] = std::sqrt(dx * dx + dy * dy) + p.z * p.z;
    }
}

namespace {

// The smallest of the distances that are numbers (+infinity when there is none).
float blockMinimum(const float* distances, int count) {
    float minimum = INFINITY;
    int i = 0;
#if defined(__SSE2__)
    // _mm_min_ps returns its second operand when either is NaN, so NaN lanes leave it unchanged.
    __m128 lanes = _mm_set1_ps(INFINITY);
    for (; i + 4 <= count; i += 4) lanes = _mm_min_ps(_mm_loadu_ps(distances + i), lanes);
    alignas(16) float lane[4];
    _mm_store_ps(lane, lanes);
    minimum = std::min({lane[0], lane[1], lane[2], lane[3]});
#endif
    for (; i < count; ++i) {
        if (distances[i] < minimum) minimum = distances[i];
    }
    return minimum;
}

}  // namespace

int pickNearestVertex(const ofMesh& mesh, const ofCamera& camera, const ofRectangle& viewport, float pointerX,
                      float pointerY) {
    const int count = mesh.getNumVertices();
    if (count == 0) return -1;

    // The model-view-projection matrix is the same for every vertex of a press: computed once,
    // it gives exactly the screen points of a per-vertex worldToScreen, at a fraction of the cost.
    const ofMatrix4x4 modelViewProjection = camera.getModelViewProjectionMatrix(viewport);
    const ofVec3f* vertices = mesh.getVerticesPointer();

    // Two passes per block of vertices: the distances first, then the search for the smallest.
    constexpr int block = 512;
    float distances[block];
    int best = -1;
    float bestDistance = 0;
    for (int start = 0; start < count; start += block) {
        const int size = std::min(block, count - start);
        pickDistances(vertices + start, size, modelViewProjection, viewport, pointerX, pointerY, distances);
        // Most blocks hold nothing nearer than the best so far: skip them on their minimum.
        if (best >= 0 && !(blockMinimum(distances, size) < bestDistance)) continue;
        for (int j = 0; j < size; ++j) {
            const float distance = distances[j];
            // Strictly less: ties keep the lower index. A NaN compares false, so it cannot win,
            // and it cannot seed the search either (it would then block every later vertex).
            if (distance < bestDistance || (best < 0 && !std::isnan(distance))) {
                best = start + j;
                bestDistance = distance;
            }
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
