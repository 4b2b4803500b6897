// The program's frames and presses at scale, in one process per data set, in a window like the
// program's (770 by 1085, 4 samples, OpenGL 3.2 core) under a virtual X server:
//
//   SATELLITES_BENCH_TABLES=DIR tests/with-xvfb.sh build/bin/release/bench_scene
//
// BM_Scene runs ofApp::setup on the tables of DIR (with its font), then times, each frame ended
// with glFinish: the first frame (its uploads included), start-view frames, the first press at the
// window's centre and later presses elsewhere, and frames in the selected state after a press.
// Counters (medians of SATELLITES_BENCH_FRAMES frames, 15 by default, and of 5 presses):
// setup_ms, first_frame_ms, start_frame_ms, first_press_ms, press_ms, selected_frame_ms,
// selected_B_per_frame (what the selected frames hand to the driver), systems, rss_kB (resident
// in the selected state) and peak_rss_kB.
// Run an empty folder too: memory per system is (rss_kB - the empty run's rss_kB) / systems.
#include "AppState.h"
#include "BenchWindow.h"
#include "Median.h"
#include "Picking.h"
#include "ofApp.h"
#include "ofEvents.h"
#include "ofGLProgrammableRenderer.h"
#include "ofGraphics.h"
#include "ofUtils.h"
#include "ofVbo.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double residentKilobytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1024.0;
}

double peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss);
}

// One frame as the frame loop draws it: update (the camera), start, viewport, background,
// screen set-up, the application's draw; glFinish so that the time covers the GPU's work.
double timedFrame(ofApp& app, ofGLProgrammableRenderer& renderer) {
    const auto start = std::chrono::steady_clock::now();
    ofNotifyUpdate();
    renderer.startRender();
    ofViewport(0, 0, -1, -1, true);
    ofBackground(200, 255);
    ofSetupScreen();
    app.draw();
    glFinish();
    renderer.finishRender();
    return msSince(start);
}

void BM_Scene(benchmark::State& state) {
    const char* tables = std::getenv("SATELLITES_BENCH_TABLES");
    if (!tables) {
        state.SkipWithError("SATELLITES_BENCH_TABLES names no folder");
        return;
    }
    if (!glfwInit()) {
        state.SkipWithError("no display (run under tests/with-xvfb.sh)");
        return;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 2);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_SAMPLES, 4);
    GLFWwindow* window = glfwCreateWindow(770, 1085, "", nullptr, nullptr);
    if (!window) {
        state.SkipWithError("no OpenGL 3.2 window");
        return;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(0);
    glewExperimental = GL_TRUE;
    glewInit();
    BenchWindow fake;
    auto renderer = std::make_shared<ofGLProgrammableRenderer>(&fake);
    ofSetCurrentRenderer(renderer, false);
    renderer->setup();
    ofSetupGraphicDefaults();
    ofSetDataPathRoot(std::string(tables) + "/");

    const char* framesVariable = std::getenv("SATELLITES_BENCH_FRAMES");
    const int frameCount = std::max(1, framesVariable ? std::atoi(framesVariable) : 15);
    for (auto _ : state) {
        ofApp app;
        auto start = std::chrono::steady_clock::now();
        app.setup();
        state.counters["setup_ms"] = msSince(start);
        state.counters["systems"] = double(systems.size());

        state.counters["first_frame_ms"] = timedFrame(app, *renderer);
        std::vector<double> frames;
        for (int i = 0; i < frameCount; ++i) frames.push_back(timedFrame(app, *renderer));
        state.counters["start_frame_ms"] = medianOf(frames);

        const ofRectangle viewport(0, 0, 770, 1085);
        start = std::chrono::steady_clock::now();
        selectSystemAt(385, 542, cam, viewport);
        state.counters["first_press_ms"] = msSince(start);
        std::vector<double> presses;
        for (int i = 0; i < 5; ++i) {
            start = std::chrono::steady_clock::now();
            selectSystemAt(float(100 + 120 * i), float(200 + 150 * i), cam, viewport);
            presses.push_back(msSince(start));
        }
        state.counters["press_ms"] = medianOf(presses);

        timedFrame(app, *renderer);  // the selection's first frame
        frames.clear();
        const std::uint64_t before = ofVbo::getBytesUploaded();
        for (int i = 0; i < frameCount; ++i) frames.push_back(timedFrame(app, *renderer));
        state.counters["selected_B_per_frame"] = double(ofVbo::getBytesUploaded() - before) / frameCount;
        state.counters["selected_frame_ms"] = medianOf(frames);
        state.counters["rss_kB"] = residentKilobytes();
        state.counters["peak_rss_kB"] = peakKilobytes();
    }
    std::fflush(stdout);
}
BENCHMARK(BM_Scene)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
