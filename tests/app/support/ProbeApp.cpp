/*
 * Lets the test executable double as the application it tests. A global test environment is
 * registered during static initialization, and its SetUp, which the test framework calls ahead of
 * the tests, checks an environment variable; when that is set, it runs the application and exits
 * the process, so no test runs. ProbeApp passes each event to ofApp first and then prints a line
 * about it. probeOptions supplies the other half: a launch of this same executable with the
 * variable set.
 */
#include "ProbeApp.h"

#include "ofApp.h"
#include "ofAppGLFWWindow.h"
#include "ofAppRunner.h"
#include "ofEvents.h"
#include "ofGLProgrammableRenderer.h"
#include "ofGraphics.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>  // Required for: glfwGetInputMode() (is the cursor hidden?)
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const char* const probeVariable = "SATELLITES_PROBE_APP";

// Flushes after every line because stdout is fully buffered when it is not a terminal, and a
// waiting reader would otherwise see nothing until the buffer filled.
void say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class ProbeApp : public ofApp {
public:
    void setup() override {
        ofApp::setup();
        say("probe setup %d %d", ofGetWidth(), ofGetHeight());
    }
    void update() override {
        ofApp::update();
        char line[160];
        std::snprintf(line, sizeof(line), "probe update buttons=%d%d%d keys=%d m=%d ctrl=%d lctrl=%d",
                      ofGetMousePressed(0), ofGetMousePressed(1), ofGetMousePressed(2), ofGetKeyPressed(-1),
                      ofGetKeyPressed('m'), ofGetKeyPressed(OF_KEY_CONTROL), ofGetKeyPressed(OF_KEY_LEFT_CONTROL));
        // lastState starts empty, so the first update reports even when nothing is held.
        if (lastState != line) {
            lastState = line;
            say("%s", line);
        }
        const bool hidden = glfwGetInputMode(ofAppGLFWWindow::windowP, GLFW_CURSOR) == GLFW_CURSOR_HIDDEN;
        if (hidden != lastCursorHidden) {
            lastCursorHidden = hidden;
            say("probe cursor %s", hidden ? "hidden" : "normal");
        }
    }
    void draw() override {
        ofApp::draw();
        say("probe frame %llu", static_cast<unsigned long long>(ofGetFrameNum()));
    }
    void exit() override {
        ofApp::exit();
        say("probe exit");
    }
    void keyPressed(int key) override {
        ofApp::keyPressed(key);
        say("probe keyPressed %d", key);
    }
    void keyReleased(int key) override {
        ofApp::keyReleased(key);
        say("probe keyReleased %d", key);
    }
    void mouseMoved(int x, int y) override {
        ofApp::mouseMoved(x, y);
        say("probe mouseMoved %d %d mouse=%d,%d", x, y, mouseX, mouseY);
    }
    void mouseDragged(int x, int y, int button) override {
        ofApp::mouseDragged(x, y, button);
        report("mouseDragged", x, y, button);
    }
    void mousePressed(int x, int y, int button) override {
        ofApp::mousePressed(x, y, button);
        report("mousePressed", x, y, button);
    }
    void mouseReleased(int x, int y, int button) override {
        ofApp::mouseReleased(x, y, button);
        report("mouseReleased", x, y, button);
    }

private:
    // Called after ofApp's handler, so the position and held state are those it left behind.
    void report(const char* what, int x, int y, int button) {
        say("probe %s %d %d %d mouse=%d,%d held=%d", what, x, y, button, mouseX, mouseY,
            ofGetMousePressed(button));
    }
    std::string lastState;
    bool lastCursorHidden = false;  // as GLFW creates the window
};

// Runs the program's own start-up with the probe application; never returns.
[[noreturn]] void runProbe() {
    ofSetCurrentRenderer(ofGLProgrammableRenderer::TYPE, false);
    ofSetupOpenGL(770, 1085, OF_WINDOW);
    std::exit(ofRunApp(new ProbeApp()));  // as main's return would: the exit sequence runs at exit
}

class ProbeEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Only presence counts: an empty value or 0 starts the probe as well.
        if (std::getenv(probeVariable) != nullptr) {
            runProbe();
        }
    }
};

// The variable exists for its initializer, which registers the environment; the framework takes
// ownership of the object, so it must not be deleted here.
const ::testing::Environment* const probeEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProbeEnvironment);

std::string selfPath() {
    char path[4096];
    // readlink adds no terminating null, so the string is built from the returned length; a
    // failure gives an empty path.
    ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    return n > 0 ? std::string(path, std::size_t(n)) : std::string();
}

}  // namespace

AppHarness::Options probeOptions() {
    AppHarness::Options options;
    options.withExecutable(selfPath())
        .withEnvironment(probeVariable, "1")
        .withDataFolder(SATELLITES_SOURCE_DIR "/data");
    options.exeName = "probe";
    return options;
}
