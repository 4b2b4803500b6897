// One mouse press on a scene of 10,000 systems (3,250,000 vertices): the scan that calls
// worldToScreen per vertex (recomputing the model-view-projection matrix each time), the scan
// that computes the matrix once per press, and the press as the program makes it, which projects
// only the systems whose bounding ball could hold a nearer vertex. The yardstick for the last is
// a loop that only reads every vertex once. The picks are checked to agree before timing.
#include "AppState.h"
#include "NaivePicking.h"
#include "Picking.h"
#include "SatelliteSystem.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include <emmintrin.h>

namespace {

const ofRectangle window(0, 0, 770, 1085);

struct Scene {
    ofCamera camera;

    Scene() {
        resetAppStateForTesting();
        std::mt19937 random(11);
        std::uniform_int_distribution<int> day(0, 30), hour(0, 23);
        systems.reserve(10000);
        for (int s = 0; s < 10000; ++s) {
            std::vector<Query> queries(10);
            for (Query& q : queries) {
                q.userId = s;
                q.text = "query";
                q.day = day(random) * dayFactor;
                q.hour = hour(random) * hourFactor;
            }
            systems.emplace_back(s, std::move(queries));
        }
        // The start pose of the program's camera, with the clip planes of its first frame.
        camera.setPosition(0, 0, 939.6376f);
        camera.setNearClip(9.396376f);
        camera.setFarClip(9396.376f);
    }
};

Scene& scene() {
    static Scene instance;
    return instance;
}

const VertexBlockBounds& blocks() {
    static const VertexBlockBounds measured = measureVertexBlocks(theMesh, boxVertexCount);
    return measured;
}

void checkAgreement() {
    Scene& s = scene();
    const int fast = pickNearestVertex(theMesh, s.camera, window, 300, 400);
    const int naive = naiveNearestVertex(theMesh, s.camera, window, 300, 400);
    const int bounded = pickNearestVertexInBlocks(theMesh, blocks(), s.camera, window, 300, 400);
    if (fast != naive || bounded != naive) {
        std::fprintf(stderr, "picks differ: %d, %d vs %d\n", fast, bounded, naive);
        std::abort();
    }
}

void BM_PickPerVertexMatrix(benchmark::State& state) {
    Scene& s = scene();
    checkAgreement();
    for (auto _ : state) benchmark::DoNotOptimize(naiveNearestVertex(theMesh, s.camera, window, 300, 400));
    state.counters["vertices"] = theMesh.getNumVertices();
    state.counters["ns_per_vertex"] = benchmark::Counter(double(state.iterations()) * theMesh.getNumVertices(),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PickOncePerPressMatrix(benchmark::State& state) {
    Scene& s = scene();
    checkAgreement();
    for (auto _ : state) benchmark::DoNotOptimize(pickNearestVertex(theMesh, s.camera, window, 300, 400));
    state.counters["vertices"] = theMesh.getNumVertices();
    state.counters["ns_per_vertex"] = benchmark::Counter(double(state.iterations()) * theMesh.getNumVertices(),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PickSkippingSystems(benchmark::State& state) {
    Scene& s = scene();
    checkAgreement();
    const VertexBlockBounds& bounds = blocks();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            pickNearestVertexInBlocks(theMesh, bounds, s.camera, window, 300, 400));
    }
    state.counters["vertices"] = theMesh.getNumVertices();
}

// Measuring the bounds: once per change of the mesh, so once after loading.
void BM_MeasureBounds(benchmark::State& state) {
    scene();
    for (auto _ : state) benchmark::DoNotOptimize(measureVertexBlocks(theMesh, boxVertexCount));
}

// Every byte of every vertex read once, as fast as the memory gives it (16 bytes per load).
void BM_ReadEveryVertex(benchmark::State& state) {
    scene();
    const std::size_t bytes = std::size_t(theMesh.getNumVertices()) * sizeof(ofVec3f);
    const char* first = reinterpret_cast<const char*>(std::as_const(theMesh).getVerticesPointer());
    for (auto _ : state) {
        __m128i folded = _mm_setzero_si128();
        std::size_t i = 0;
        for (; i + 16 <= bytes; i += 16) {
            folded = _mm_xor_si128(folded, _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + i)));
        }
        for (; i < bytes; ++i) folded = _mm_xor_si128(folded, _mm_cvtsi32_si128(first[i]));
        benchmark::DoNotOptimize(folded);
    }
    state.counters["vertices"] = theMesh.getNumVertices();
}

}  // namespace

BENCHMARK(BM_PickSkippingSystems)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasureBounds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEveryVertex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickPerVertexMatrix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickOncePerPressMatrix)->Unit(benchmark::kMillisecond);
