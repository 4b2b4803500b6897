/*
 * Checks the text, the stream and the filtering of log messages by capturing both standard streams
 * around short lambdas and comparing them with exact strings. The level threshold is shared by the
 * whole process, so the fixture puts it back after each test. The last test adds a second thread
 * and uses two promises to fix the order of writing, releasing and joining.
 */
#include "CapturedOutput.h"
#include "ofLog.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

class LogTest : public testing::Test {
protected:
    // Runs after failed tests too, so a level raised or lowered in one test can't hide or add
    // output in the next.
    void TearDown() override { ofSetLogLevel(OF_LOG_NOTICE); }
};

// Equal widths keep the text after the closing bracket aligned. Shorter names carry their padding
// inside the string, on one side or both.
TEST_F(LogTest, LevelNamesArePaddedToSevenCharacters) {
    const struct {
        ofLogLevel level;
        const char* name;
    } rows[] = {{OF_LOG_VERBOSE, "verbose"}, {OF_LOG_NOTICE, "notice "}, {OF_LOG_WARNING, "warning"},
                {OF_LOG_ERROR, " error "},   {OF_LOG_FATAL_ERROR, " fatal "}, {OF_LOG_SILENT, "silent "}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ofGetLogLevelName(row.level), row.name);
    }
}

TEST_F(LogTest, ModulePrefixOnlyWhenGiven) {
    Captured c = capture([] {
        ofLogNotice() << "plain " << 1;
        ofLogWarning("ofMatrixStack") << "popMatrix(): empty";
    });
    EXPECT_EQ(c.out, "[notice ] plain 1\n[warning] ofMatrixStack: popMatrix(): empty\n");
    EXPECT_EQ(c.err, "");
}

TEST_F(LogTest, ErrorAndFatalGoToStandardError) {
    Captured c = capture([] {
        ofLogError("ofTexture") << "bad";
        ofLogFatalError("ofUtils") << "worse";
    });
    EXPECT_EQ(c.out, "");
    EXPECT_EQ(c.err, "[ error ] ofTexture: bad\n[ fatal ] ofUtils: worse\n");
}

TEST_F(LogTest, ThresholdIsNoticeSoVerboseIsHidden) {
    EXPECT_EQ(ofGetLogLevel(), OF_LOG_NOTICE);
    Captured hidden = capture([] { ofLogVerbose("ofAppRunner") << "GL ready"; });
    EXPECT_EQ(hidden.out, "");

    ofSetLogLevel(OF_LOG_VERBOSE);
    Captured shown = capture([] { ofLogVerbose("ofAppRunner") << "GL ready"; });
    EXPECT_EQ(shown.out, "[verbose] ofAppRunner: GL ready\n");

    ofSetLogLevel(OF_LOG_ERROR);
    Captured raised = capture([] {
        ofLogWarning() << "dropped";
        ofLogError() << "kept";
    });
    EXPECT_EQ(raised.out, "");
    EXPECT_EQ(raised.err, "[ error ] kept\n");
}

// The threshold is at its most talkative here, so it is the message's own level that keeps it from
// printing.
TEST_F(LogTest, SilentNeverPrints) {
    ofSetLogLevel(OF_LOG_VERBOSE);
    Captured c = capture([] { ofLog(OF_LOG_SILENT, "", "nothing"); });
    EXPECT_EQ(c.out + c.err, "");
}

// A thread that holds its output prints nothing, while other threads print as usual. Released,
// the pieces come out in their order and on their streams, the threshold applied when they were
// written, and what the thread writes afterwards passes straight through.
TEST_F(LogTest, OutputHeldOnAThreadComesOutInItsOrderWhenReleased) {
    // Declared outside both captures because the thread writes to it during the first and it is
    // released in the second.
    ofHeldOutput held;
    std::thread holding;
    // firstDone tells the main thread that the held writes are finished; released keeps the worker
    // from its last write until the held pieces are out.
    std::promise<void> firstDone, released;
    Captured meanwhile = capture([&] {
        holding = std::thread([&] {
            ofHoldOutputOnThisThread(&held);
            ofLogNotice() << "[ofxCsv] loadFile";
            ofWriteOutput(stderr, "[ofxCsv] Error opening varo_data.csv.\n");
            // Dropped at once under the notice threshold, so it must not turn up after the release
            // either.
            ofLogVerbose() << "below the threshold";
            ofLogError("ofxCsv") << "not enough memory";
            firstDone.set_value();
            released.get_future().wait();
            ofWriteOutput(stdout, "0 systems\n");
        });
        // Without this wait the first capture could end before the worker had written anything,
        // and an empty result would prove nothing.
        firstDone.get_future().wait();
        ofLogNotice() << "from the main thread";
    });
    EXPECT_EQ(meanwhile.out, "[notice ] from the main thread\n");
    EXPECT_EQ(meanwhile.err, "");

    Captured later = capture([&] {
        // Release comes before the signal, so the held notice is printed ahead of "0 systems".
        held.release();
        released.set_value();
        // Joined inside the capture, so the worker's last write is still caught.
        holding.join();
    });
    EXPECT_EQ(later.out, "[notice ] [ofxCsv] loadFile\n0 systems\n");
    EXPECT_EQ(later.err, "[ofxCsv] Error opening varo_data.csv.\n[ error ] ofxCsv: not enough memory\n");
}

}  // namespace
