// The exit status a run asks for once its frame loop has ended.
#include "ofApp.h"

#include <gtest/gtest.h>

namespace {

// No case runs a frame, so finishRun() judges each app as its constructor left it. Only the app
// given a screenshot path expects status 1 and a message; an empty expected message also checks
// that nothing reached standard error.
TEST(ofAppFinishRun, ARunThatEndsBeforeItsScreenshotFailsAndSaysSo) {
    const struct {
        const char* name;
        ofApp app;
        int status;
        std::string message;
    } cases[] = {
        {"plain", ofApp(), 0, ""},
        {"a user selected", ofApp(5, ""), 0, ""},
        {"a screenshot never taken", ofApp(std::nullopt, "/tmp/shot.png"), 1,
         "satellites: the window closed before its first complete frame; /tmp/shot.png not written\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.app.finishRun(), c.status);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    }
}

}  // namespace
