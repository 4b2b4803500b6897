// One mouse press on a scene of 10,000 systems (3,250,000 vertices): the scan that calls
// worldToScreen per vertex (recomputing the model-view-projection matrix each time) against the
// scan that computes the matrix once per press. Both report the time per vertex as the counter
// "ns_per_vertex"; the two picks are checked to agree before timing.
#include "AppState.h"
#include "NaivePicking.h"
#include "Picking.h"
#include "SatelliteSystem.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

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

void checkAgreement() {
    Scene& s = scene();
    const int fast = pickNearestVertex(theMesh, s.camera, window, 300, 400);
    const int naive = naiveNearestVertex(theMesh, s.camera, window, 300, 400);
    if (fast != naive) {
        std::fprintf(stderr, "picks differ: %d vs %d\n", fast, naive);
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

}  // namespace

BENCHMARK(BM_PickPerVertexMatrix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickOncePerPressMatrix)->Unit(benchmark::kMillisecond);
