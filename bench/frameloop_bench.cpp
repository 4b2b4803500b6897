// Frame loop benchmark: a timed run of the real program (the same ofApp on the real window,
// renderer and frame loop, with the bundled sample data) for 10 seconds, reporting the frame rate
// it holds and the process CPU time per frame. A timed run rather than a Google Benchmark case:
// the quantity is the paced loop itself, which cannot be repeated in isolation.
//
// Run it under a virtual X server from anywhere (the data folder is found three levels above
// the executable, i.e. the repository's data/ for build-*/bin/release/bench_frameloop):
//
//     tests/with-xvfb.sh build/bin/release/bench_frameloop [seconds] [bare]
//
// With "bare", the application is an empty one that only sets the 60-per-second rate: the same
// window, clear and pacing without the scene, which separates the loop's own cost and pacing
// accuracy from the cost of drawing the scene in the software rasteriser.
//
// CPU time is getrusage(RUSAGE_SELF): user + system time of every thread of the process,
// including the software rasteriser's worker threads.
#include "ofApp.h"
#include "ofAppRunner.h"
#include "ofClock.h"
#include "ofEvents.h"
#include "ofGLProgrammableRenderer.h"
#include "ofGraphics.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

double cpuSeconds() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) * 1e-6 +
           double(usage.ru_stime.tv_sec) + double(usage.ru_stime.tv_usec) * 1e-6;
}

// Watches the loop from the update event, after the application and the camera.
struct Stopwatch {
    explicit Stopwatch(double seconds) : runSeconds(seconds) {}

    void update(ofEventArgs&) {
        const uint64_t now = ofGetElapsedTimeMicros();
        if (!started) {
            // The first update comes after setup: measure whole frames from here.
            started = true;
            startMicros = now;
            startFrame = ofGetFrameNum();
            startCpu = cpuSeconds();
            return;
        }
        if (double(now - startMicros) * 1e-6 >= runSeconds && !stopped) {
            stopped = true;
            endMicros = now;
            endFrame = ofGetFrameNum();
            endCpu = cpuSeconds();
            ofGetWindowPtr()->windowShouldClose();
        }
    }

    double runSeconds;
    bool started = false, stopped = false;
    uint64_t startMicros = 0, endMicros = 0;
    uint64_t startFrame = 0, endFrame = 0;
    double startCpu = 0, endCpu = 0;
};

struct BareApp : ofBaseApp {
    void setup() override { ofSetFrameRate(60); }
};

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const bool bare = argc > 2 && std::strcmp(argv[2], "bare") == 0;
    Stopwatch watch(seconds > 0 ? seconds : 10.0);
    ofAddListener(ofEvents().update, &watch, &Stopwatch::update, 300);

    const double cpuBeforeStart = cpuSeconds();
    ofSetCurrentRenderer(ofGLProgrammableRenderer::TYPE, false);
    ofSetupOpenGL(770, 1085, OF_WINDOW);
    if (bare) {
        ofRunApp(new BareApp());
    } else {
        ofRunApp(new ofApp());
    }
    ofRemoveListener(ofEvents().update, &watch, &Stopwatch::update, 300);

    if (!watch.stopped) {
        std::fprintf(stderr, "frameloop: the loop ended before the measurement did\n");
        return 1;
    }
    const double wall = double(watch.endMicros - watch.startMicros) * 1e-6;
    const double frames = double(watch.endFrame - watch.startFrame);
    const double cpu = watch.endCpu - watch.startCpu;
    std::printf("frameloop: %s application\n", bare ? "bare" : "the program's");
    std::printf("frameloop: %.0f frames in %.3f s of wall time\n", frames, wall);
    std::printf("frameloop: frames per second      %.2f (toolkit estimate %.2f, target %.0f)\n",
                frames / wall, double(ofGetFrameRate()), double(ofGetTargetFrameRate()));
    std::printf("frameloop: CPU time per frame     %.3f ms (%.1f%% of one core)\n",
                cpu / frames * 1e3, cpu / wall * 100);
    std::printf("frameloop: CPU time for start-up  %.3f s (window, shaders, fonts, data)\n",
                watch.startCpu - cpuBeforeStart);
    return 0;
}
