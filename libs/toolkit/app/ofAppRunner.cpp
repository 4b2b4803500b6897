// The runner: window creation, the GL-ready set-up, ownership of the application, the exit
// sequence and signal handling.
//
// Signals: the handlers are installed first thing in ofSetupOpenGL, before the window is created,
// so no termination signal during start-up takes the default action unasked. A handler only
// notes the signal (async-signal-safe). The frame loop calls ofProcessPendingSignal() before
// setup and between frames, which logs it and closes the window; the loop then ends, main
// returns 0 and the exit sequence runs once at process exit, on the main thread. A second signal
// of the same kind finds the default action back in place and ends the process at once: a user
// who repeats Control-C during a long set-up is not kept waiting.
#include "ofAppRunner.h"

#include "ofAppGLFWWindow.h"
#include "ofBaseApp.h"
#include "ofClock.h"
#include "ofEvents.h"
#include "ofExitSignals.h"
#include "ofGLProgrammableRenderer.h"
#include "ofGraphics.h"
#include "ofLog.h"
#include "ofTrueTypeFont.h"
#include "ofUtils.h"

#include <GL/glew.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <sys/time.h>  // Required for: gettimeofday() (random seed)
#include <unistd.h>    // Required for: getpid()

namespace {

std::shared_ptr<ofAppGLFWWindow> window;  // the one window
std::shared_ptr<ofBaseApp> OFSAptr;       // the application, owned from ofRunApp on
bool bExitCalled = false;                 // a signal has started the exit

// Written by the signal handler, read and cleared by the main thread in one exchange. The handler
// may run on any thread of the process (drivers start their own), hence an atomic, and one that
// is lock-free, as only those are safe in a handler.
std::atomic<int> pendingSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the pending signal must be lock-free");

void ofSignalHandler(int signum) {
    // Only note it: logging, closing and exiting happen on the main thread. (An abort() from
    // within the process still ends it by SIGABRT once this returns, as it must.)
    pendingSignal.store(signum);
}

// Calls visit(event, method) for the fourteen application listeners, in registration order.
template <class Visit>
void forEachAppListener(Visit visit) {
    ofCoreEvents& events = ofEvents();
    visit(events.setup, &ofBaseApp::setup);
    visit(events.update, &ofBaseApp::update);
    visit(events.draw, &ofBaseApp::draw);
    visit(events.exit, &ofBaseApp::exit);
    visit(events.keyPressed, &ofBaseApp::keyPressed);
    visit(events.keyReleased, &ofBaseApp::keyReleased);
    visit(events.mouseMoved, &ofBaseApp::mouseMoved);
    visit(events.mouseDragged, &ofBaseApp::mouseDragged);
    visit(events.mousePressed, &ofBaseApp::mousePressed);
    visit(events.mouseReleased, &ofBaseApp::mouseReleased);
    visit(events.windowEntry, &ofBaseApp::windowEntry);
    visit(events.windowResized, &ofBaseApp::windowResized);
    visit(events.messageReceived, &ofBaseApp::messageReceived);
    visit(events.dragged, &ofBaseApp::dragged);
}

// Functors rather than generic lambdas: the method's argument type must come from the event to
// pick the listener overload of the application's handlers.
struct AddAppListener {
    ofBaseApp* app;
    template <class Args>
    void operator()(ofEvent<Args>& event, void (ofBaseApp::*method)(Args&)) const {
        ofAddListener(event, app, method, OF_EVENT_ORDER_APP);
    }
};

struct RemoveAppListener {
    ofBaseApp* app;
    template <class Args>
    void operator()(ofEvent<Args>& event, void (ofBaseApp::*method)(Args&)) const {
        ofRemoveListener(event, app, method, OF_EVENT_ORDER_APP);
    }
};

void registerAppListeners(ofBaseApp* app) {
    forEachAppListener(AddAppListener{app});
}

void unregisterAppListeners(ofBaseApp* app) {
    forEachAppListener(RemoveAppListener{app});
}

}  // namespace

void ofSetupOpenGL(int w, int h, int screenMode) {
    ofInstallExitSignalHandlers(ofSignalHandler);
    window = std::make_shared<ofAppGLFWWindow>();
    if (ofGetGLProgrammableRenderer()) {
        window->setOpenGLVersion(3, 2);
    }
    window->setupOpenGL(w, h, screenMode);
}

bool ofGLReadyCallback() {
    glewExperimental = GL_TRUE;  // core profiles need it for GLEW to find the entry points
    const GLenum err = glewInit();
    if (err != GLEW_OK) {
        ofLogError("ofAppRunner") << "couldn't init GLEW: "
                                  << reinterpret_cast<const char*>(glewGetErrorString(err));
        return false;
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
    return true;
}

int ofRunApp(ofBaseApp* app) {
    OFSAptr.reset(app);
    if (app != nullptr) {
        app->mouseX = 0;
        app->mouseY = 0;
    }

    std::atexit(ofExitCallback);

    ofInstallExitSignalHandlers(ofSignalHandler);  // already done by ofSetupOpenGL unless it was skipped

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
    // A start without a window is a failed one, and must not end as a success would.
    const bool started = window && window->getNativeWindow() != nullptr;
    if (window) {
        window->runAppViaInfiniteLoop(app);
    }
    return started ? 0 : 1;
}

void ofProcessPendingSignal() {
    const int signum = pendingSignal.exchange(0);
    if (signum == 0) {
        return;
    }
    ofLogVerbose("ofAppRunner") << "sighandler caught: " << signum;
    if (!bExitCalled) {
        bExitCalled = true;
        if (window) {
            window->windowShouldClose();
        }
    }
}

bool ofExitRequested() {
    return bExitCalled || pendingSignal.load() != 0;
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
