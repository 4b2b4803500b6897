// Font loading as setup does it, and the heads-up lists of a 60-query system.
// Needs a display for the GL parts: run under tests/with-xvfb.sh.
#include <GL/glew.h>

#include "AppState.h"
#include "HeadsUp.h"

#include "ofAppRunner.h"
#include "ofGLProgrammableRenderer.h"
#include "ofGraphics.h"
#include "ofTrueTypeFont.h"

#include <benchmark/benchmark.h>

namespace {

const std::string FONT = std::string(SATELLITES_SOURCE_DIR) + "/data/courier_new.ttf";

bool openWindow() {
    static bool open = [] {
        ofSetCurrentRenderer(ofGLProgrammableRenderer::TYPE, false);
        ofSetupOpenGL(770, 1085, OF_WINDOW);
        return ofGetWindowPtr() != nullptr && ofGetWidth() > 0;
    }();
    return open;
}

// Both fonts with outlines, sizes 50 and 12 at 72 dpi, simplification 0.3: setup's steps 6-8.
void BM_LoadBothFonts(benchmark::State& state) {
    if (!openWindow()) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state) {
        ofTrueTypeFont labels, hud;
        ofTrueTypeFont::setGlobalDpi(72);
        benchmark::DoNotOptimize(labels.loadFont(FONT, 50, true, true, true, 0.3f, 0));
        benchmark::DoNotOptimize(hud.loadFont(FONT, 12, true, true, true, 0.3f, 0));
    }
}
BENCHMARK(BM_LoadBothFonts)->Unit(benchmark::kMillisecond);

// The same without outlines, to show what the outlines cost.
void BM_LoadBothFontsWithoutOutlines(benchmark::State& state) {
    if (!openWindow()) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state) {
        ofTrueTypeFont labels, hud;
        benchmark::DoNotOptimize(labels.loadFont(FONT, 50, true, true, false, 0.3f, 72));
        benchmark::DoNotOptimize(hud.loadFont(FONT, 12, true, true, false, 0.3f, 72));
    }
}
BENCHMARK(BM_LoadBothFontsWithoutOutlines)->Unit(benchmark::kMillisecond);

// One frame's heads-up drawing for a selected system of 60 queries and 20 matching titles.
void BM_DrawHeadsUp60Queries(benchmark::State& state) {
    if (!openWindow()) {
        state.SkipWithError("no display");
        return;
    }
    ofTrueTypeFont::setGlobalDpi(72);
    fontHud.loadFont(FONT, 12, true, true, true, 0.3f, 0);
    hudTextSystems.clear();
    hudTextPillars.clear();
    for (int i = 0; i < 60; ++i) hudTextSystems += "search query number " + std::to_string(i) + " caf\xC3\xA9\n";
    hudTextSystems += "--- User 4242";
    for (int i = 0; i < 20; ++i) hudTextPillars += "A library title, volume " + std::to_string(i) + "\n";
    auto renderer = ofGetGLProgrammableRenderer();
    for (auto _ : state) {
        renderer->startRender();
        ofViewport(0, 0, -1, -1, ofIsVFlipped());
        ofSetupScreen();
        drawHeadsUp(int(ofGetCurrentViewport().height));
        glFinish();
        renderer->finishRender();
    }
}
BENCHMARK(BM_DrawHeadsUp60Queries)->Unit(benchmark::kMicrosecond);

// Measuring alone (no GL): the pillar list's box every frame.
void BM_MeasurePillarList(benchmark::State& state) {
    ofTrueTypeFont font;
    font.loadGlyphs(FONT, 12, true, true, false, 0, 72);
    std::string titles;
    for (int i = 0; i < 20; ++i) titles += "A library title, volume " + std::to_string(i) + "\n";
    for (auto _ : state) benchmark::DoNotOptimize(font.getStringBoundingBox(titles, 0, 0));
}
BENCHMARK(BM_MeasurePillarList)->Unit(benchmark::kMicrosecond);

}  // namespace
