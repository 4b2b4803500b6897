// The program in a browser page: the arguments come from the page (--data, --select), the
// tables load in steps between frames, and the page is told how far they have come.
#include "ProgramStart.h"
#include "SliceLoad.h"
#include "ofApp.h"
#include "ofAppRunner.h"
#include "ofEvents.h"
#include "ofGLProgrammableRenderer.h"
#include "ofGraphics.h"

#include <emscripten.h>

#include <cstring>
#include <optional>

namespace {

// The page's Module.satellitesProgress(stage, done, total), when it has one. Once loaded, the
// frames come at the page's frame rate again.
void tellPage(const char* stage, std::size_t done, std::size_t total) {
    EM_ASM(
        {
            if (Module.satellitesProgress) Module.satellitesProgress(UTF8ToString($0), $1, $2);
        },
        stage, double(done), double(total));
    if (std::strcmp(stage, "ready") == 0) emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
}

// Whether the page has written the tables, which it reads while the program starts. From then
// on the loading's steps follow one another as soon as the page has had its turn, not each at
// the next frame the page shows: a step that ran a little past a frame waited most of another.
bool tablesThere() {
    if (EM_ASM_INT({ return Module.satellitesTablesThere ? 1 : 0; }) == 0) return false;
    emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
    return true;
}

ofApp* app = nullptr;

}  // namespace

// What the page's buttons call.
extern "C" {

// Writes the next complete frame to /picture.png, then calls the page's
// Module.satellitesPictureSaved(written).
EMSCRIPTEN_KEEPALIVE void satellitesSavePicture() {
    if (!app) return;
    app->savePicture("/picture.png", [](bool written) {
        EM_ASM({ if (Module.satellitesPictureSaved) Module.satellitesPictureSaved(!!$0); }, written);
    });
}

// While the page loads other tables beside this run, its frames come once a second only (the
// same picture, as nothing moves), leaving the processor to the loading; 0 puts them back.
EMSCRIPTEN_KEEPALIVE void satellitesSlowDown(int slow) {
    if (slow) {
        emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, 1000);
    } else {
        emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
    }
}

// Ends the run after the current frame, the page having another one to show.
EMSCRIPTEN_KEEPALIVE void satellitesQuit() {
    if (ofAppBaseWindow* window = ofGetWindowPtr()) window->windowShouldClose();
}
}

int main(int argc, char** argv) {
    CommandLine commandLine;
    if (const std::optional<int> status = startProgram(argc, argv, commandLine)) return *status;
    // A frame at least every 30 ms while loading keeps the page answering.
    static SliceLoad sliceLoad(tellPage, std::chrono::milliseconds(25), std::size_t(1) << 20, tablesThere);

    // Escape would end the program and leave the page with a dead picture: a page is left by
    // closing its tab.
    ofSetEscapeQuitsApp(false);
    ofSetCurrentRenderer(ofGLProgrammableRenderer::TYPE, false);
    ofSetupOpenGL(770, 1085, OF_WINDOW);
    app = new ofApp(commandLine.selectUser, &sliceLoad);
    return ofRunApp(app);  // hands the frames to the page, never to return
}
