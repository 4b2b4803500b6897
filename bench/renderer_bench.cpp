// Frame cost of the scene's wireframe mesh on the programmable renderer. Run under a virtual X
// server:
//     tests/with-xvfb.sh build/bin/release/bench_renderer
// BM_WireframeFrame:  clear + drawWireframe + glFinish, per frame, after one frame of set-up; the
//                     counter mesh_B_per_frame is what the mesh's draws handed to the driver.
// BM_HandBufferFrame: the same frame drawn from a vertex buffer filled once by hand before the
//                     first frame: what a frame costs when nothing is uploaded.
// BM_SteadyAgainstHandBuffer: the two frames above in turn (ABBA order), each timed, so that both
//                     see the same load of a shared machine; counters are medians.
// BM_UploadOnly:      a full upload of the mesh into a vertex buffer + glFinish, no draw.
// The frame with 0 spheres is the fixed cost (clear of the multisampled framebuffer, screen set-up).
#include "BenchWindow.h"
#include "Median.h"
#include "ofGLProgrammableRenderer.h"
#include "ofGraphics.h"
#include "ofMesh.h"
#include "ofVbo.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include <time.h>

namespace {

struct Context {
    GLFWwindow* window = nullptr;
    BenchWindow fake;
    std::shared_ptr<ofGLProgrammableRenderer> renderer;
    bool ok = false;

    Context() {
        if (!glfwInit()) return;
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 2);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
        glfwWindowHint(GLFW_SAMPLES, 4);  // as the program's window
        window = glfwCreateWindow(770, 1085, "", nullptr, nullptr);
        if (!window) return;
        glfwMakeContextCurrent(window);
        glewExperimental = GL_TRUE;
        if (glewInit() != GLEW_OK) return;
        renderer = std::make_shared<ofGLProgrammableRenderer>(&fake);
        ofSetCurrentRenderer(renderer, false);
        renderer->setup();
        ofSetupGraphicDefaults();
        ofBackground(200, 255);
        ofEnableAlphaBlending();
        ok = true;
    }
};

Context& context() {
    static Context c;
    return c;
}

// The scene's mesh for `spheres` systems: resolution-12 spheres appended into one triangle-mode
// mesh, then one face normal per index, as the application builds it.
const ofMesh& sceneMesh(int spheres) {
    static std::map<int, ofMesh> cache;
    auto found = cache.find(spheres);
    if (found != cache.end()) return found->second;
    ofMesh mesh;
    mesh.setMode(OF_PRIMITIVE_TRIANGLES);
    mesh.disableColors();
    const ofMesh sphere = ofMesh::sphere(2, 12, OF_PRIMITIVE_TRIANGLE_STRIP);
    for (int s = 0; s < spheres; ++s) {
        const unsigned int offset = unsigned(mesh.getNumVertices());
        const ofVec3f shift(float(s % 100) * 8, float(s / 100) * 8, 0);
        for (const ofVec3f& v : sphere.getVertices()) mesh.addVertex(v + shift);
        for (unsigned int k : sphere.getIndices()) mesh.addIndex(k + offset);
    }
    mesh.addNormals(mesh.getFaceNormals(false));
    return cache[spheres] = mesh;
}

bool haveContext(benchmark::State& state) {
    if (context().ok) return true;
    state.SkipWithError("no OpenGL 3.2 context (run under tests/with-xvfb.sh)");
    return false;
}

// One frame around drawScene: the program's clear, screen set-up and wireframe colour.
template <class Draw>
void frame(Draw drawScene) {
    Context& c = context();
    c.renderer->startRender();
    ofViewport(0, 0, -1, -1, true);
    ofClear(255, 255, 250, 255);
    ofSetupScreen();
    ofSetColor(128, 128, 128);
    ofTranslate(20, 20, 0);
    drawScene();
    glFinish();
    c.renderer->finishRender();
}

void BM_WireframeFrame(benchmark::State& state) {
    if (!haveContext(state)) return;
    ofMesh mesh = sceneMesh(int(state.range(0)));
    frame([&] { mesh.drawWireframe(); });  // set-up: the first draw uploads the mesh
    std::uint64_t meshBytes = 0;
    for (auto _ : state) {
        frame([&] {
            const std::uint64_t before = ofVbo::getBytesUploaded();
            mesh.drawWireframe();
            meshBytes += ofVbo::getBytesUploaded() - before;
        });
    }
    state.counters["vertices"] = mesh.getNumVertices();
    state.counters["indices"] = mesh.getNumIndices();
    state.counters["normals"] = mesh.getNumNormals();
    state.counters["mesh_B_per_frame"] = double(meshBytes) / double(state.iterations());
}

void BM_HandBufferFrame(benchmark::State& state) {
    if (!haveContext(state)) return;
    const ofMesh& mesh = sceneMesh(int(state.range(0)));
    ofVbo vbo;
    vbo.setMesh(mesh, GL_STATIC_DRAW, false, false, true);
    for (auto _ : state) {
        frame([&] {
            glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
            vbo.drawElements(GL_TRIANGLES, vbo.getNumIndices());
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        });
    }
}

void BM_SteadyAgainstHandBuffer(benchmark::State& state) {
    if (!haveContext(state)) return;
    ofMesh mesh = sceneMesh(int(state.range(0)));
    ofVbo vbo;
    vbo.setMesh(mesh, GL_STATIC_DRAW, false, false, true);
    const auto steady = [&] { frame([&] { mesh.drawWireframe(); }); };
    const auto byHand = [&] {
        frame([&] {
            glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
            vbo.drawElements(GL_TRIANGLES, vbo.getNumIndices());
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        });
    };
    // Wall time, and the CPU time of this thread alone: the upload was this thread's work, while
    // the rasteriser's threads and the machine's other load only blur the wall time.
    struct Times {
        std::vector<double> wall, thread;
    } steadyTimes, handTimes;
    const auto threadMs = [] {
        timespec t;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    };
    const auto timed = [&](auto draw, Times& into) {
        const auto start = std::chrono::steady_clock::now();
        const double startThread = threadMs();
        draw();
        into.thread.push_back(threadMs() - startThread);
        into.wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    };
    steady();  // set-up: the first draw uploads the mesh
    std::uint64_t meshBytes = 0;
    bool steadyFirst = true;
    for (auto _ : state) {
        const std::uint64_t before = ofVbo::getBytesUploaded();
        if (steadyFirst) {
            timed(steady, steadyTimes);
            timed(byHand, handTimes);
        } else {
            timed(byHand, handTimes);
            timed(steady, steadyTimes);
        }
        meshBytes += ofVbo::getBytesUploaded() - before;
        steadyFirst = !steadyFirst;
    }
    state.counters["steady_ms"] = medianOf(steadyTimes.wall);
    state.counters["hand_ms"] = medianOf(handTimes.wall);
    state.counters["steady_thread_ms"] = medianOf(steadyTimes.thread);
    state.counters["hand_thread_ms"] = medianOf(handTimes.thread);
    state.counters["mesh_B_per_frame"] = double(meshBytes) / double(state.iterations());
}

void BM_UploadOnly(benchmark::State& state) {
    if (!haveContext(state)) return;
    const ofMesh& mesh = sceneMesh(int(state.range(0)));
    ofVbo vbo;
    for (auto _ : state) {
        vbo.setMesh(mesh, GL_DYNAMIC_DRAW, false, false, true);
        glFinish();
    }
}

BENCHMARK(BM_WireframeFrame)->Arg(0)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandBufferFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SteadyAgainstHandBuffer)->Arg(10000)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UploadOnly)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
