#include "Picking.h"

#include "AppState.h"
#include "SceneBlocks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

static_assert(sizeof(ofVec3f) == 3 * sizeof(float), "vertices are read as packed float triples");

void pickDistances(const ofVec3f* vertices, int count, const ofMatrix4x4& modelViewProjection,
                   const ofRectangle& viewport, float pointerX, float pointerY, float* distances) {
    const float(&m)[4][4] = modelViewProjection.m;
    int i = 0;
#if defined(__SSE2__)
    // Four vertices per step. Every lane performs the scalar operations below in the same order,
    // and the vector divide and square root round exactly as the scalar ones, so each distance is
    // bit for bit the one of the scalar loop.
    const __m128 m00 = _mm_set1_ps(m[0][0]), m10 = _mm_set1_ps(m[1][0]), m20 = _mm_set1_ps(m[2][0]),
                 m30 = _mm_set1_ps(m[3][0]);
    const __m128 m01 = _mm_set1_ps(m[0][1]), m11 = _mm_set1_ps(m[1][1]), m21 = _mm_set1_ps(m[2][1]),
                 m31 = _mm_set1_ps(m[3][1]);
    const __m128 m02 = _mm_set1_ps(m[0][2]), m12 = _mm_set1_ps(m[1][2]), m22 = _mm_set1_ps(m[2][2]),
                 m32 = _mm_set1_ps(m[3][2]);
    const __m128 m03 = _mm_set1_ps(m[0][3]), m13 = _mm_set1_ps(m[1][3]), m23 = _mm_set1_ps(m[2][3]),
                 m33 = _mm_set1_ps(m[3][3]);
    const __m128 one = _mm_set1_ps(1.0f), half = _mm_set1_ps(0.5f), zero = _mm_setzero_ps();
    const __m128 notANumber = _mm_set1_ps(NAN);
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
        const __m128 w = column(m03, m13, m23, m33);
        const __m128 d = _mm_div_ps(one, w);
        const __m128 nx = _mm_mul_ps(column(m00, m10, m20, m30), d);
        const __m128 ny = _mm_mul_ps(column(m01, m11, m21, m31), d);
        const __m128 nz = _mm_mul_ps(column(m02, m12, m22, m32), d);
        const __m128 sx = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(_mm_add_ps(nx, one), half), width), left);
        const __m128 sy = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(_mm_sub_ps(one, ny), half), height), top);
        const __m128 dx = _mm_sub_ps(sx, px);
        const __m128 dy = _mm_sub_ps(sy, py);
        const __m128 planar = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)));
        const __m128 distance = _mm_add_ps(planar, _mm_mul_ps(nz, nz));
        const __m128 inFront = _mm_cmpgt_ps(w, zero);
        _mm_storeu_ps(distances + i, _mm_or_ps(_mm_and_ps(inFront, distance), _mm_andnot_ps(inFront, notANumber)));
    }
#endif
    for (; i < count; ++i) {
        const ofVec3f& v = vertices[i];
        // w as worldToScreen sums it, so that the vector lanes above decide alike.
        if (!(v.x * m[0][3] + v.y * m[1][3] + v.z * m[2][3] + m[3][3] > 0)) {
            distances[i] = NAN;
            continue;
        }
        const ofVec3f p = ofCamera::worldToScreen(v, modelViewProjection, viewport);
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
    return best;
}

namespace {

bool allNumbers(const ofVec3f& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A ball around those of the given vertices whose coordinates are all numbers: centred in their
// bounding box, its radius measured in double and rounded outwards, so that the float radius
// never falls short. Empty when there is none.
VertexBlockBound ballAround(const ofVec3f* vertices, int count) {
    VertexBlockBound ball;
    ofVec3f low(INFINITY, INFINITY, INFINITY), high(-INFINITY, -INFINITY, -INFINITY);
    for (int i = 0; i < count; ++i) {
        const ofVec3f& v = vertices[i];
        if (!allNumbers(v)) continue;
        low.x = std::min(low.x, v.x), high.x = std::max(high.x, v.x);
        low.y = std::min(low.y, v.y), high.y = std::max(high.y, v.y);
        low.z = std::min(low.z, v.z), high.z = std::max(high.z, v.z);
    }
    if (!(low.x <= high.x)) return ball;
    ball.centre = ofVec3f(float((double(low.x) + high.x) / 2), float((double(low.y) + high.y) / 2),
                          float((double(low.z) + high.z) / 2));
    // The root of the largest square: the root is monotonic, so this is the largest root, taken once.
    double square = 0;
    for (int i = 0; i < count; ++i) {
        if (!allNumbers(vertices[i])) continue;
        const double dx = double(vertices[i].x) - ball.centre.x, dy = double(vertices[i].y) - ball.centre.y,
                     dz = double(vertices[i].z) - ball.centre.z;
        square = std::max(square, dx * dx + dy * dy + dz * dz);
    }
    ball.radius = std::nextafter(float(std::sqrt(square) * (1 + 1e-6)), INFINITY);
    return ball;
}

// A ball around balls: around the centres of those that are not empty, grown by the largest
// member radius.
VertexBlockBound ballAround(const VertexBlockBound* balls, int count) {
    std::vector<ofVec3f> centres;
    centres.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        if (!balls[i].empty()) centres.push_back(balls[i].centre);
    }
    VertexBlockBound ball = ballAround(centres.data(), int(centres.size()));
    if (ball.empty()) return ball;
    double reach = 0;
    for (int i = 0; i < count; ++i) {
        if (balls[i].empty()) continue;
        const ofVec3f& c = balls[i].centre;
        const double dx = double(c.x) - ball.centre.x, dy = double(c.y) - ball.centre.y, dz = double(c.z) - ball.centre.z;
        reach = std::max(reach, std::sqrt(dx * dx + dy * dy + dz * dz) + balls[i].radius);
    }
    ball.radius = std::nextafter(float(reach * (1 + 1e-6)), INFINITY);
    return ball;
}

}  // namespace

VertexBlockBounds measureVertexBlocks(const ofMesh& mesh, int blockSize) {
    if (blockSize <= 0) return VertexBlockBounds();
    const int count = mesh.getNumVertices();
    const ofVec3f* vertices = mesh.getVerticesPointer();
    std::vector<VertexBlockBound> blocks;
    blocks.reserve(std::size_t((count + blockSize - 1) / blockSize));
    for (int start = 0; start < count; start += blockSize) {
        blocks.push_back(ballAround(vertices + start, std::min(blockSize, count - start)));
    }
    return vertexBlocksFrom(mesh, blockSize, std::move(blocks));
}

VertexBlockBound measureVertexBlock(const ofVec3f* vertices, int count) {
    return ballAround(vertices, count);
}

VertexBlockBounds vertexBlocksFrom(const ofMesh& mesh, int blockSize, std::vector<VertexBlockBound> blocks) {
    VertexBlockBounds bounds;
    if (blockSize <= 0) return bounds;
    bounds.verticesStamp = mesh.getStamps().vertices;
    bounds.blockSize = blockSize;
    bounds.blocks = std::move(blocks);
    const int numBlocks = int(bounds.blocks.size());
    for (int start = 0; start < numBlocks; start += VertexBlockBounds::blocksPerGroup) {
        bounds.groups.push_back(
            ballAround(bounds.blocks.data() + start, std::min(VertexBlockBounds::blocksPerGroup, numBlocks - start)));
    }
    return bounds;
}

void appendVertexBlock(VertexBlockBounds& bounds, const ofMesh& mesh, int blockSize) {
    const int count = mesh.getNumVertices();
    const int numBlocks = int(bounds.blocks.size());
    if (blockSize <= 0 || bounds.blockSize != blockSize || count != (numBlocks + 1) * blockSize) {
        bounds = measureVertexBlocks(mesh, blockSize);
        return;
    }
    bounds.verticesStamp = mesh.getStamps().vertices;
    bounds.blocks.push_back(ballAround(mesh.getVerticesPointer() + numBlocks * blockSize, blockSize));
    constexpr int perGroup = VertexBlockBounds::blocksPerGroup;
    const int group = numBlocks / perGroup, first = group * perGroup;
    const VertexBlockBound ball = ballAround(bounds.blocks.data() + first, numBlocks + 1 - first);
    if (group < int(bounds.groups.size())) {
        bounds.groups[std::size_t(group)] = ball;
    } else {
        bounds.groups.push_back(ball);
    }
}

namespace {

// Every single-precision step of the projection rounds by at most half an ulp (6e-8 relative) of
// the values it combines; 1e-6 of their magnitude covers several such steps with room to spare.
constexpr double slack = 1e-6;

// An interval of doubles.
struct Range {
    double low, high;
    double magnitude() const { return std::max(std::fabs(low), std::fabs(high)); }
    Range widened(double by) const { return {low - by, high + by}; }
};

// value × the reciprocal of w, for w in a range of positive numbers.
Range divided(Range value, Range reciprocal) {
    const double a = value.low * reciprocal.low, b = value.low * reciprocal.high;
    const double c = value.high * reciprocal.low, d = value.high * reciprocal.high;
    const Range r{std::min({a, b, c, d}), std::max({a, b, c, d})};
    return r.widened(slack * r.magnitude());
}

// (ndc·sign + 1) / 2 · extent + origin, the screen mapping of one axis, over a range of ndc.
Range toScreen(Range ndc, double sign, double extent, double origin) {
    const double a = (ndc.low * sign + 1) / 2 * extent + origin, b = (ndc.high * sign + 1) / 2 * extent + origin;
    const Range r{std::min(a, b), std::max(a, b)};
    return r.widened(slack * ((ndc.magnitude() + 1) * std::fabs(extent) + std::fabs(origin)));
}

// The least |x - pointer| over the range, less the rounding of the float subtraction.
double gap(Range screen, double pointer) {
    const double g = std::max({0.0, screen.low - pointer, pointer - screen.high});
    return std::max(0.0, g - slack * (screen.magnitude() + std::fabs(pointer)));
}

// The lower bound of one press, with what depends only on the matrix worked out once.
class DistanceBound {
public:
    DistanceBound(const ofMatrix4x4& mvp, const ofRectangle& viewport, float pointerX, float pointerY)
        : viewport(viewport), pointerX(pointerX), pointerY(pointerY) {
        for (int j = 0; j < 4; ++j) {
            Column& c = columns[j];
            for (int r = 0; r < 4; ++r) c.m[r] = mvp.m[r][j];
            c.gradient = std::sqrt(c.m[0] * c.m[0] + c.m[1] * c.m[1] + c.m[2] * c.m[2]);
        }
    }

    double operator()(const VertexBlockBound& ball) const {
        if (ball.empty()) return INFINITY;
        const Range w = clip(ball, 3);
        // Wholly behind the camera plane (or on it): nothing in the ball can be picked.
        if (w.high <= 0) return INFINITY;
        // Only in front of the camera plane is 1/w monotonic over the ball.
        if (!(w.low > 0) || !std::isfinite(w.high)) return -INFINITY;
        const Range reciprocal = Range{1 / w.high, 1 / w.low}.widened(slack / w.low);
        const Range nx = divided(clip(ball, 0), reciprocal);
        const Range ny = divided(clip(ball, 1), reciprocal);
        const Range nz = divided(clip(ball, 2), reciprocal);
        const double dx = gap(toScreen(nx, 1, viewport.width, viewport.x), pointerX);
        const double dy = gap(toScreen(ny, -1, viewport.height, viewport.y), pointerY);
        const double depth = nz.low > 0 ? nz.low : (nz.high < 0 ? -nz.high : 0.0);
        const double bound = (std::sqrt(dx * dx + dy * dy) + depth * depth) * (1 - 4 * slack);
        return std::isfinite(bound) ? bound : -INFINITY;
    }

private:
    struct Column {
        double m[4];      // the matrix column: x m0 + y m1 + z m2 + m3
        double gradient;  // |(m0, m1, m2)|: how far the value moves per unit of distance
    };

    // Clip coordinate j over the ball, widened by the rounding of its float sum
    // ((x m0 + y m1) + z m2) + m3.
    Range clip(const VertexBlockBound& b, int j) const {
        const Column& c = columns[j];
        const double x = b.centre.x, y = b.centre.y, z = b.centre.z, r = b.radius;
        const double centre = x * c.m[0] + y * c.m[1] + z * c.m[2] + c.m[3];
        const double reach = r * c.gradient;
        const double terms = (std::fabs(x) + r) * std::fabs(c.m[0]) + (std::fabs(y) + r) * std::fabs(c.m[1]) +
                             (std::fabs(z) + r) * std::fabs(c.m[2]) + std::fabs(c.m[3]);
        return Range{centre - reach, centre + reach}.widened(slack * terms);
    }

    Column columns[4];
    ofRectangle viewport;
    double pointerX, pointerY;
};

}  // namespace

double blockDistanceLowerBound(const VertexBlockBound& bound, const ofMatrix4x4& modelViewProjection,
                               const ofRectangle& viewport, float pointerX, float pointerY) {
    return DistanceBound(modelViewProjection, viewport, pointerX, pointerY)(bound);
}

namespace {

// The best vertex so far, by distance and then by index: the order of the full scan, so the
// blocks may be visited in any order.
struct Nearest {
    int index = -1;
    float distance = INFINITY;

    void offer(int i, float d) {
        if (d < distance || (d == distance && i < index) || (index < 0 && !std::isnan(d))) {
            index = i;
            distance = d;
        }
    }
};

// Visits items 0 .. count - 1 (count > 0) by their lower bounds: the smallest first, to lower
// the bar for the rest, then every other one whose bound does not exceed the best distance found
// by then.
template <class Visit>
void visitPromisingFirst(const double* lowerBounds, int count, const Nearest& nearest, Visit visit) {
    const int promising = int(std::min_element(lowerBounds, lowerBounds + count) - lowerBounds);
    visit(promising);
    for (int i = 0; i < count; ++i) {
        if (i != promising && !(lowerBounds[i] > double(nearest.distance))) visit(i);
    }
}

}  // namespace

int pickNearestVertexInBlocks(const ofMesh& mesh, const VertexBlockBounds& bounds, const ofCamera& camera,
                              const ofRectangle& viewport, float pointerX, float pointerY) {
    const int count = mesh.getNumVertices();
    if (count == 0) return -1;
    const int blockSize = bounds.blockSize;
    const int numBlocks = blockSize > 0 ? (count + blockSize - 1) / blockSize : 0;
    constexpr int perGroup = VertexBlockBounds::blocksPerGroup;
    if (bounds.verticesStamp != mesh.getStamps().vertices || blockSize <= 0 ||
        int(bounds.blocks.size()) != numBlocks || int(bounds.groups.size()) != (numBlocks + perGroup - 1) / perGroup) {
        return pickNearestVertex(mesh, camera, viewport, pointerX, pointerY);
    }
    const ofMatrix4x4 mvp = camera.getModelViewProjectionMatrix(viewport);
    const DistanceBound lowerBound(mvp, viewport, pointerX, pointerY);
    const ofVec3f* vertices = mesh.getVerticesPointer();

    Nearest nearest;
    const auto scanBlock = [&](int k) {
        constexpr int chunk = 512;
        float distances[chunk];
        const int end = std::min(count, (k + 1) * blockSize);
        for (int first = k * blockSize; first < end; first += chunk) {
            const int size = std::min(chunk, end - first);
            pickDistances(vertices + first, size, mvp, viewport, pointerX, pointerY, distances);
            for (int j = 0; j < size; ++j) nearest.offer(first + j, distances[j]);
        }
    };
    double blockBounds[perGroup];
    const auto scanGroup = [&](int g) {
        const int first = g * perGroup, size = std::min(perGroup, numBlocks - first);
        for (int i = 0; i < size; ++i) blockBounds[i] = lowerBound(bounds.blocks[std::size_t(first + i)]);
        visitPromisingFirst(blockBounds, size, nearest, [&](int i) { scanBlock(first + i); });
    };
    // A group whose ball straddles the camera plane has no bound and is looked into block by block.
    std::vector<double> groupBounds(bounds.groups.size());
    for (std::size_t g = 0; g < groupBounds.size(); ++g) groupBounds[g] = lowerBound(bounds.groups[g]);
    visitPromisingFirst(groupBounds.data(), int(groupBounds.size()), nearest, scanGroup);
    return nearest.index;
}

int selectSystemAt(float pointerX, float pointerY, const ofCamera& camera, const ofRectangle& viewport) {
    // Without systems there is no block size to divide by and nothing to select.
    if (systems.empty() || boxVertexCount <= 0) return -1;
    const int vertex =
        pickNearestVertexInBlocks(theMesh, sceneBlockBounds(), camera, viewport, pointerX, pointerY);
    if (vertex < 0) return -1;
    const std::size_t k = std::size_t(vertex / boxVertexCount);
    if (k >= systems.size()) return -1;  // a mesh out of step with systems: select nothing

    const std::string line = "Index clicked: " + std::to_string(k) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);

    selectOnlySystem(k);
    return int(k);
}

void selectOnlySystem(std::size_t k) {
    for (SatelliteSystem& system : systems) system.selected = false;
    systems[k].selected = true;
}
