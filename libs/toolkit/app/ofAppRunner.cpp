// The runner: window creation, the GL-ready set-up, ownership of the application, the exit
// sequence and signal handling.
//
// Signals: the handler only notes the signal (async-signal-safe). The frame loop calls
// ofProcessPendingSignal() between frames, which logs it and closes the window; the loop then
// ends, main returns 0 and the exit sequence runs once at process exit, on the main thread.
#include "ofAppRunner.h"

#include "ofAppGLFWWindow.h"
#include "ofBaseApp.h"
#include "ofClock.h"
#include "ofEvents.h"
#include "ofGLProgrammableRenderer.h"
#include "ofGraphics.h"
#include "ofLog.h"
#include "ofTrueTypeFont.h"
#include "ofUtils.h"

#include <GL/glew.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <sys/time.h>  // Required for: gettimeofday() (random seed)
#include <unistd.h>    // Required for: getpid()

namespace {

std::shared_ptr<ofAppGLFWWindow> window;  // the one window
std::shared_ptr<ofBaseApp> OFSAptr;       // the application, owned from ofRunApp on
bool bExitCalled = false;                 // a signal has started the exit

// Written only by the signal handler, read and cleared by the main thread.
volatile std::sig_atomic_t pendingSignal = 0;

const int exitSignals[] = {SIGTERM, SIGQUIT, SIGINT, SIGHUP, SIGABRT};

void ofSignalHandler(int signum) {
    // Only note it: logging, closing and exiting happen on the main thread. (An abort() from
    // within the process still ends it by SIGABRT once this returns, as it must.)
    pendingSignal = signum;
}

void registerAppListeners(ofBaseApp* app) {
    ofCoreEvents& events = ofEvents();
    ofAddListener(events.setup, app, &ofBaseApp::setup, OF_EVENT_ORDER_APP);
    ofAddListener(events.update, app, &ofBaseApp::update, OF_EVENT_ORDER_APP);
    ofAddListener(events.draw, app, &ofBaseApp::draw, OF_EVENT_ORDER_APP);
    ofAddListener(events.exit, app, &ofBaseApp::exit, OF_EVENT_ORDER_APP);
    ofAddListener(events.keyPressed, app, &ofBaseApp::keyPressed, OF_EVENT_ORDER_APP);
    ofAddListener(events.keyReleased, app, &ofBaseApp::keyReleased, OF_EVENT_ORDER_APP);
    ofAddListener(events.mouseMoved, app, &ofBaseApp::mouseMoved, OF_EVENT_ORDER_APP);
    ofAddListener(events.mouseDragged, app, &ofBaseApp::mouseDragged, OF_EVENT_ORDER_APP);
    ofAddListener(events.mousePressed, app, &ofBaseApp::mousePressed, OF_EVENT_ORDER_APP);
    ofAddListener(events.mouseReleased, app, &ofBaseApp::mouseReleased, OF_EVENT_ORDER_APP);
    ofAddListener(events.windowEntry, app, &ofBaseApp::windowEntry, OF_EVENT_ORDER_APP);
    ofAddListener(events.windowResized, app, &ofBaseApp::windowResized, OF_EVENT_ORDER_APP);
    ofAddListener(events.messageReceived, app, &ofBaseApp::messageReceived, OF_EVENT_ORDER_APP);
    ofAddListener(events.dragged, app, &ofBaseApp::dragged, OF_EVENT_ORDER_APP);
}

void unregisterAppListeners(ofBaseApp* app) {
    ofCoreEvents& events = ofEvents();
    ofRemoveListener(events.setup, app, &ofBaseApp::setup, OF_EVENT_ORDER_APP);
    ofRemoveListener(events.update, app, &ofBaseApp::update, OF_EVENT_ORDER_APP);
    ofRemoveListener(events.draw, app, &ofBaseApp::draw, OF_EVENT_ORDER_APP);
    ofRemoveListener(events.exit, app, &ofBaseApp::exit, OF_EVENT_ORDER_APP);
    ofRemoveListener(events.keyPressed, app, &ofBaseApp::keyPressed, OF_EVENT_ORDER_APP);
    ofRemoveListener(events.keyReleased, app, &ofBaseApp::keyReleased, OF_EVENT_ORDER_APP);
    ofRemoveListener(events.mouseMoved, app, &ofBaseApp::mouseMoved, OF_EVENT_ORDER_APP);
    ofRemoveListener(events.mouseDragged, app, &ofBaseApp::mouseDragged, OF_EVENT_ORDER_APP);
    ofRemoveListener(events.mousePressed, app, &ofBaseApp::mousePressed, OF_EVENT_ORDER_APP);
    ofRemoveListener(events.mouseReleased, app, &ofBaseApp::mouseReleased, OF_EVENT_ORDER_APP);
    ofRemoveListener(events.windowEntry, app, &ofBaseApp::windowEntry, OF_EVENT_ORDER_APP);
    ofRemoveListener(events.windowResized, app, &ofBaseApp::windowResized, OF_EVENT_ORDER_APP);
    ofRemoveListener(events.messageReceived, app, &ofBaseApp::messageReceived, OF_EVENT_ORDER_APP);
    ofRemoveListener(events.dragged, app, &ofBaseApp::dragged, OF_EVENT_ORDER_APP);
}

}  // namespace

void ofSetupOpenGL(int w, int h, int screenMode) {
    window = std::make_shared<ofAppGLFWWindow>();
    if (ofGetGLProgrammableRenderer()) {
        window->setOpenGLVersion(3, 2);
    }
    window->setupOpenGL(w, h, screenMode);
}

void ofGLReadyCallback() {
    glewExperimental = GL_TRUE;  // core profiles need it for GLEW to find the entry points
    const GLenum err = glewInit();
    if (err != GLEW_OK) {
        ofLogError("ofAppRunner") << "couldn't init GLEW: "
                                  << reinterpret_cast<const char*>(glewGetErrorString(err));
        return;
    }
    // GLEW probes extensions the old way, which a core context flags as an error: drop it.
    glGetError();

    auto text = [](GLenum name) {
        const GLubyte* value = glGetString(name);
        return value ? reinterpret_cast<const char*>(value) : "";
    };
    ofLogVerbose("ofAppRunner") << "GL ready";
    ofLogVerbose("ofAppRunner") << "Vendor:   " << text(GL_VENDOR);
    ofLogVerbose("ofAppRunner") << "Renderer: " << text(GL_RENDERER);
    ofLogVerbose("ofAppRunner") << "Version:  " << text(GL_VERSION);
    ofLogVerbose("ofAppRunner") << "GLSL:     " << text(GL_SHADING_LANGUAGE_VERSION);

    if (auto renderer = ofGetGLProgrammableRenderer()) {
        renderer->setup();
    }
    ofSetupGraphicDefaults();
    ofBackground(200, 255);
    if (window) {
        window->setVerticalSync(true);
    }
    ofEnableAlphaBlending();
}

void ofRunApp(ofBaseApp* app) {
    OFSAptr.reset(app);
    if (app != nullptr) {
        app->mouseX = 0;
        app->mouseY = 0;
    }

    std::atexit(ofExitCallback);

    struct sigaction action = {};
    action.sa_handler = ofSignalHandler;
    action.sa_flags = SA_RESTART;  // X and file I/O carry on; the pacing sleep is still cut short
    sigemptyset(&action.sa_mask);
    for (int signum : exitSignals) {
        sigaction(signum, &action, nullptr);
    }

    if (window) {
        window->initializeWindow();
    }

    timeval now;
    gettimeofday(&now, nullptr);
    std::srand(unsigned((now.tv_usec ^ now.tv_sec) ^ getpid()));

    ofResetElapsedTimeCounter();
    ofSetWorkingDirectoryToDefault();

    if (app != nullptr) {
        registerAppListeners(app);
    }
    if (window) {
        window->runAppViaInfiniteLoop(app);
    }
}

void ofProcessPendingSignal() {
    const int signum = pendingSignal;
    if (signum == 0) {
        return;
    }
    pendingSignal = 0;
    ofLogVerbose("ofAppRunner") << "sighandler caught: " << signum;
    if (!bExitCalled) {
        bExitCalled = true;
        if (window) {
            window->windowShouldClose();
        }
    }
}

void ofExitCallback() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;

    ofNotifyExit();
    if (OFSAptr) {
        unregisterAppListeners(OFSAptr.get());
    }
    ofTrueTypeFont::finishLibraries();
}

ofAppBaseWindow* ofGetWindowPtr() {
    return window.get();
}

ofBaseApp* ofGetAppPtr() {
    return OFSAptr.get();
}

int ofGetWidth() {
    return window ? window->getWidth() : 0;
}

int ofGetHeight() {
    return window ? window->getHeight() : 0;
}

void ofHideCursor() {
    if (window) {
        window->hideCursor();
    }
}

void ofShowCursor() {
    if (window) {
        window->showCursor();
    }
}

ofOrientation ofGetOrientation() {
    return window ? window->getOrientation() : OF_ORIENTATION_DEFAULT;
}

void ofSetOrientation(ofOrientation orientation, bool vFlip) {
    if (window) {
        window->setOrientation(orientation);
    }
    if (ofGetCurrentRenderer()) {
        ofGetCurrentRenderer()->setOrientation(orientation, vFlip);
    }
}
