// The free drawing functions: renderer selection, and the style they keep while forwarding to the
// current renderer (a small recording double here; the real renderer is covered by the GL tests).
#include "ofGraphics.h"

#include "ofGLProgrammableRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Calls that tests count or index are kept in lists in the order they arrive, so a test can check
// both how many were forwarded and what the last one held. Circle resolution and smoothing keep
// just the latest value.
class StyleRecorder : public ofBaseRenderer {
public:
    const std::string& getType() override {
        static const std::string type = "StyleRecorder";
        return type;
    }
    void setColor(int r, int g, int b, int a) override { colors.push_back(ofColor(float(r), float(g), float(b), float(a))); }
    void setFillMode(ofFillFlag f) override { fills.push_back(f); }
    void setCircleResolution(int res) override { circleResolution = res; }
    void setBlendMode(ofBlendMode m) override { blendModes.push_back(m); }
    void setLineSmoothing(bool s) override { smoothing = s; }
    void background(int r, int g, int b, int a) override { backgrounds.push_back(ofColor(float(r), float(g), float(b), float(a))); }
    // Clears and circles are stored as plain floats in argument order, so one vector comparison
    // checks a whole call.
    void clear(float r, float g, float b, float a) override { clears.push_back({r, g, b, a}); }
    void drawCircle(float x, float y, float z, float radius) override { circles.push_back({x, y, z, radius}); }

    std::vector<ofColor> colors, backgrounds;
    std::vector<ofFillFlag> fills;
    std::vector<ofBlendMode> blendModes;
    std::vector<std::vector<float>> clears, circles;
    // Minus one is a marker no test expects, so a later 20 can only have arrived through
    // setCircleResolution.
    int circleResolution = -1;
    bool smoothing = false;
};

// Installs a renderer for one test and puts the previous one back.
class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This may be an empty pointer when nothing was installed before; TearDown can hand that
        // back, since the setter takes an empty pointer too.
        previous = ofGetCurrentRenderer();
        ofSetCurrentRenderer(recorder);
        // The style outlives a single test, so it goes back to its defaults here. The recorder is
        // wiped afterwards, not before, because applying a style may itself reach the renderer,
        // and those calls would upset the exact count of colours in StyleIsKeptAndForwarded.
        ofSetStyle(ofStyle());
        *recorder = StyleRecorder();
    }
    void TearDown() override { ofSetCurrentRenderer(previous); }
    std::shared_ptr<StyleRecorder> recorder = std::make_shared<StyleRecorder>();
    std::shared_ptr<ofBaseRenderer> previous;
};

}  // namespace

TEST_F(GraphicsTest, UnknownRendererTypeLogsTwoErrorsAndFallsBackToProgrammable) {
    testing::internal::CaptureStderr();
    ofSetCurrentRenderer("Cairo", false);
    // The comparison is for equality, so the two lines must come in this order with nothing else
    // on stderr.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[ error ] ofGraphics: ofSetCurrentRenderer(): unknown renderer type Cairo, setting an ofGLRenderer\n"
              "[ error ] ofGraphics: if you want to use a custom renderer, pass an ofPtr to a new instance of it\n");
    EXPECT_TRUE(ofIsGLProgrammableRenderer());
    EXPECT_NE(ofGetGLProgrammableRenderer(), nullptr);

    // A known type name goes through the same overload and must stay silent, which shows that the
    // errors above belong to the unknown name alone.
    testing::internal::CaptureStderr();
    ofSetCurrentRenderer(ofGLProgrammableRenderer::TYPE, false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(ofGetCurrentRenderer()->getType(), "ProgrammableGL");

    // With a renderer of another type installed, the typed getter must give null, so callers have
    // to test its result before using it.
    ofSetCurrentRenderer(recorder);
    EXPECT_FALSE(ofIsGLProgrammableRenderer());
    EXPECT_EQ(ofGetGLProgrammableRenderer(), nullptr);
}

TEST_F(GraphicsTest, StyleIsKeptAndForwarded) {
    // Three components leave alpha at 255, as the first recorded colour shows.
    ofSetColor(10, 20, 30);
    ofSetColor(ofColor(1, 2, 3, 4));
    // The separate alpha replaces the one inside the colour: 5, 6, 7 arrives with 99.
    ofSetColor(ofColor(5, 6, 7), 99);
    // The hex value splits into a byte for each channel: 0x10 is 16, 0x20 is 32 and 0x30 is 48,
    // with alpha 255.
    ofSetHexColor(0x102030);
    // Four calls must give exactly four forwarded colours. The check is fatal because the lines
    // below index the list.
    ASSERT_EQ(recorder->colors.size(), 4u);
    EXPECT_EQ(recorder->colors[0], ofColor(10, 20, 30, 255));
    EXPECT_EQ(recorder->colors[1], ofColor(1, 2, 3, 4));
    EXPECT_EQ(recorder->colors[2], ofColor(5, 6, 7, 99));
    EXPECT_EQ(recorder->colors[3], ofColor(16, 32, 48, 255));
    EXPECT_EQ(ofGetStyle().color, ofColor(16, 32, 48, 255));

    ofNoFill();
    EXPECT_FALSE(ofGetFill());
    EXPECT_EQ(recorder->fills.back(), OF_OUTLINE);

    ofEnableAlphaBlending();
    EXPECT_EQ(ofGetStyle().blendMode, OF_BLENDMODE_ALPHA);
    EXPECT_EQ(recorder->blendModes.back(), OF_BLENDMODE_ALPHA);

    ofEnableSmoothing();
    EXPECT_TRUE(ofGetStyle().smoothing);
    EXPECT_TRUE(recorder->smoothing);

    // A single grey level fills red, green and blue; the second argument is alpha.
    ofBackground(200, 255);
    EXPECT_EQ(ofGetBackground(), ofColor(200, 200, 200, 255));
    EXPECT_EQ(recorder->backgrounds.back(), ofColor(200, 200, 200, 255));

    // Clearing does not change the background colour.
    ofClear(255, 255, 250, 255);
    EXPECT_EQ(recorder->clears.back(), (std::vector<float>{255, 255, 250, 255}));
    EXPECT_EQ(ofGetBackground(), ofColor(200, 200, 200, 255));
}

TEST_F(GraphicsTest, GraphicDefaultsApplyTheDefaultStyle) {
    // The style is first moved away from its defaults, so the colour, fill and blend mode seen
    // below must come from the setup call.
    ofSetColor(1, 2, 3);
    ofNoFill();
    ofEnableAlphaBlending();
    ofSetupGraphicDefaults();
    EXPECT_EQ(recorder->colors.back(), ofColor(255, 255, 255, 255));
    EXPECT_EQ(recorder->fills.back(), OF_FILLED);
    EXPECT_EQ(recorder->blendModes.back(), OF_BLENDMODE_DISABLED);
    EXPECT_EQ(recorder->circleResolution, 20);
    EXPECT_FALSE(recorder->smoothing);
    EXPECT_TRUE(ofGetFill());

    // Without a z argument the circle lies at z 0, and the third number is the radius, hence 1, 2,
    // 0, 3.
    ofCircle(1, 2, 3);
    EXPECT_EQ(recorder->circles.back(), (std::vector<float>{1, 2, 0, 3}));
}

TEST(ofGraphicsWithoutRenderer, FunctionsAreSafeAndKeepTheStyle) {
    // This test runs outside the fixture, so it saves and restores the renderer itself. Its checks
    // are all non-fatal; a fatal one would return early and leave later tests without a renderer.
    const auto previous = ofGetCurrentRenderer();
    ofSetCurrentRenderer(std::shared_ptr<ofBaseRenderer>());
    ofSetColor(9, 8, 7);
    ofPushMatrix();
    ofTranslate(1, 2, 3);
    ofCircle(0, 0, 5);
    // The colour is stored even though there is no renderer to forward it to.
    EXPECT_EQ(ofGetStyle().color, ofColor(9, 8, 7));
    EXPECT_EQ(ofGetCurrentViewport(), ofRectangle());
    EXPECT_NE(ofBgColorPtr(), nullptr);
    ofSetCurrentRenderer(previous);
}
