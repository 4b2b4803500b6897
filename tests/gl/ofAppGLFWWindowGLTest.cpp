// The window's start-up against a real X server when the OpenGL entry points cannot be loaded.
// GLEW here is built for GLX, so a context made through EGL is one it cannot load: the failure a
// machine without a usable GL driver meets, made on purpose.
#include "ofAppGLFWWindow.h"
#include "ofEvents.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>

namespace {

struct LoopProbe {
    int setups = 0;
    int updates = 0;
    void setup(ofEventArgs&) { ++setups; }
    void update(ofEventArgs&) {
        // Ends a loop that should not be running after its first frame, so a failure is a count,
        // not a hang.
        ++updates;
        if (ofAppGLFWWindow::instance) ofAppGLFWWindow::instance->windowShouldClose();
    }
};

TEST(WindowWithoutGLEntryPoints, LogsTheLoaderErrorAndRunsNoFrameLoop) {
    ASSERT_TRUE(glfwInit());
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);  // kept by setupOpenGL

    LoopProbe probe;
    ofAddListener(ofEvents().setup, &probe, &LoopProbe::setup, 100);
    ofAddListener(ofEvents().update, &probe, &LoopProbe::update, 100);

    ofAppGLFWWindow window;
    window.setOpenGLVersion(3, 2);
    ::testing::internal::CaptureStderr();
    window.setupOpenGL(320, 240, OF_WINDOW);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("[ error ] ofAppRunner: couldn't init GLEW: "), std::string::npos) << errors;

    window.runAppViaInfiniteLoop(nullptr);
    EXPECT_EQ(probe.setups, 0);
    EXPECT_EQ(probe.updates, 0);

    ofRemoveListener(ofEvents().setup, &probe, &LoopProbe::setup, 100);
    ofRemoveListener(ofEvents().update, &probe, &LoopProbe::update, 100);
    glfwTerminate();
}

}  // namespace
