#include "ofBaseApp.h"
#include "ofClock.h"
#include "ofBaseRenderer.h"
#include "ofEvents.h"
#include "ofGraphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// A controllable clock: sleeping advances it by exactly the time slept.
class FrameLoop : public ::testing::Test {
protected:
    void SetUp() override {
        ofResetEventStateForTesting();
        ofSetClockSourceForTesting([this] { return now; });
        ofSetSleepForTesting([this](uint64_t us) {
            slept.push_back(us);
            now += us;
        });
        ofResetElapsedTimeCounter();
    }
    void TearDown() override {
        ofSetClockSourceForTesting(nullptr);
        ofSetSleepForTesting(nullptr);
        ofResetEventStateForTesting();
    }
    // One pass of the loop: `workMicros` spent since the last update, then update and draw.
    // Returns what the update slept (0 for nothing).
    uint64_t frame(uint64_t workMicros) {
        now += workMicros;
        slept.clear();
        ofNotifyUpdate();
        ofNotifyDraw();
        EXPECT_LE(slept.size(), 1u);
        return slept.empty() ? 0 : slept[0];
    }

    uint64_t now = 1700000000ull * 1000000ull;  // an ordinary time of day
    std::vector<uint64_t> slept;
};

TEST_F(FrameLoop, SleepsOutTheRestOfEachPeriodButNeverTheFirstFrame) {
    ofSetFrameRate(60);
    struct Step {
        uint64_t work;
        uint64_t sleep;
    } steps[] = {
        {5000, 0},       // first update: not paced
        {5000, 11666},   // 16666-microsecond period
        {20000, 0},      // an overrun is not made up...
        {1000, 15666},   // ...and the next period counts from that late start
        {16666, 0},      // exactly one period: no sleep
        {16665, 1},
    };
    int i = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(i++);
        EXPECT_EQ(frame(step.work), step.sleep);
    }
    EXPECT_EQ(ofGetFrameNum(), 6u);
}

TEST_F(FrameLoop, RateZeroTurnsPacingOff) {
    ofSetFrameRate(60);
    frame(0);
    ofSetFrameRate(0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(frame(1000), 0u);
    }
    ofSetFrameRate(60);  // the period set before is still known
    EXPECT_EQ(frame(1000), 15666u);
}

TEST_F(FrameLoop, MeasuresTheFrameRateItRunsAt) {
    struct Case {
        int rate;
        uint64_t work;
        float fps;
        uint64_t frameTime;
    } cases[] = {
        {60, 2000, 60.0f, 16666},
        {30, 1000, 30.0f, 33333},
        {0, 10000, 100.0f, 10000},  // unpaced: as fast as the work allows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        ofResetEventStateForTesting();
        ofResetElapsedTimeCounter();
        ofSetFrameRate(c.rate);
        for (int i = 0; i < 200; ++i) {
            frame(c.work);
        }
        EXPECT_NEAR(ofGetFrameRate(), c.fps, 0.05f);
        EXPECT_EQ(ofGetLastFrameTimeMicros(), c.frameTime);
    }
}

TEST_F(FrameLoop, NegativeRateDoesNotPace) {
    // 1000000 / -30 has no unsigned period: it must not turn into an endless sleep.
    ofSetFrameRate(-30);
    frame(0);
    EXPECT_EQ(frame(1000), 0u);
    EXPECT_EQ(frame(1000), 0u);
}

// Each update lets the current renderer update before the listeners run; the draw listeners run
// only while a renderer is current, but the frame counts either way.
struct FrameRenderer : ofBaseRenderer {
    const std::string& getType() override {
        static const std::string type = "frame-test";
        return type;
    }
    void update() override { order.push_back("renderer update"); }
    std::vector<std::string>& order;
    explicit FrameRenderer(std::vector<std::string>& o) : order(o) {}
};

struct FrameListener {
    std::vector<std::string>& order;
    void update(ofEventArgs&) { order.push_back("update"); }
    void draw(ofEventArgs&) { order.push_back("draw"); }
};

TEST_F(FrameLoop, RendererUpdatesFirstAndDrawNeedsACurrentRenderer) {
    std::vector<std::string> order;
    FrameListener listener{order};
    std::shared_ptr<ofBaseRenderer> previous = ofGetCurrentRenderer();
    ofAddListener(ofEvents().update, &listener, &FrameListener::update, 100);
    ofAddListener(ofEvents().draw, &listener, &FrameListener::draw, 100);

    ofSetCurrentRenderer(std::make_shared<FrameRenderer>(order), false);
    frame(0);
    EXPECT_EQ(order, (std::vector<std::string>{"renderer update", "update", "draw"}));

    order.clear();
    ofSetCurrentRenderer(std::shared_ptr<ofBaseRenderer>(), false);
    frame(0);
    EXPECT_EQ(order, (std::vector<std::string>{"update"}));
    EXPECT_EQ(ofGetFrameNum(), 2u);

    ofRemoveListener(ofEvents().update, &listener, &FrameListener::update, 100);
    ofRemoveListener(ofEvents().draw, &listener, &FrameListener::draw, 100);
    ofGetCurrentRenderer() = previous;
}

TEST_F(FrameLoop, ElapsedTimeCountsFromTheLastReset) {
    now += 123456789;
    EXPECT_EQ(ofGetElapsedTimeMicros(), 123456789u);
    EXPECT_EQ(ofGetElapsedTimeMillis(), 123456u);
    // Milliseconds are the difference of two millisecond readings of the time of day.
    now += 211;  // a whole millisecond
    ofResetElapsedTimeCounter();
    now += 2500;
    EXPECT_EQ(ofGetElapsedTimeMicros(), 2500u);
    EXPECT_EQ(ofGetElapsedTimeMillis(), 2u);
    now += 600;  // crosses into the next millisecond reading
    EXPECT_EQ(ofGetElapsedTimeMillis(), 3u);
}

// Records what the listeners saw, together with the input state at that moment.
struct InputRecorder {
    struct Key {
        bool pressed;
        int key;
    };
    struct Mouse {
        int type, x, y, button;
        int stateX, stateY;
        bool held;
    };
    std::vector<Key> keys;
    std::vector<Mouse> mice;

    void keyPressed(ofKeyEventArgs& a) { keys.push_back({true, a.key}); }
    void keyReleased(ofKeyEventArgs& a) { keys.push_back({false, a.key}); }
    void mouse(ofMouseEventArgs& a) {
        mice.push_back({a.type, int(a.x), int(a.y), a.button, ofGetMouseX(), ofGetMouseY(),
                        ofGetMousePressed(a.button)});
    }
};

class Input : public ::testing::Test {
protected:
    void SetUp() override {
        ofResetEventStateForTesting();
        ofCoreEvents& e = ofEvents();
        ofAddListener(e.keyPressed, &rec, &InputRecorder::keyPressed, 100);
        ofAddListener(e.keyReleased, &rec, &InputRecorder::keyReleased, 100);
        ofAddListener(e.mousePressed, &rec, &InputRecorder::mouse, 100);
        ofAddListener(e.mouseReleased, &rec, &InputRecorder::mouse, 100);
        ofAddListener(e.mouseMoved, &rec, &InputRecorder::mouse, 100);
        ofAddListener(e.mouseDragged, &rec, &InputRecorder::mouse, 100);
    }
    void TearDown() override {
        ofCoreEvents& e = ofEvents();
        ofRemoveListener(e.keyPressed, &rec, &InputRecorder::keyPressed, 100);
        ofRemoveListener(e.keyReleased, &rec, &InputRecorder::keyReleased, 100);
        ofRemoveListener(e.mousePressed, &rec, &InputRecorder::mouse, 100);
        ofRemoveListener(e.mouseReleased, &rec, &InputRecorder::mouse, 100);
        ofRemoveListener(e.mouseMoved, &rec, &InputRecorder::mouse, 100);
        ofRemoveListener(e.mouseDragged, &rec, &InputRecorder::mouse, 100);
        ofResetEventStateForTesting();
    }
    InputRecorder rec;
};

TEST_F(Input, ModifiersArriveAsTheGenericValueFirstAndAreHeldAsBoth) {
    struct Row {
        int key, generic;
    } rows[] = {
        {OF_KEY_LEFT_CONTROL, 768}, {OF_KEY_RIGHT_CONTROL, 768}, {OF_KEY_LEFT_SHIFT, 2304},
        {OF_KEY_RIGHT_SHIFT, 2304}, {OF_KEY_LEFT_ALT, 1280},     {OF_KEY_RIGHT_ALT, 1280},
        {OF_KEY_LEFT_SUPER, 4352},  {OF_KEY_RIGHT_SUPER, 4352},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        rec.keys.clear();
        ofNotifyKeyPressed(row.key);
        ASSERT_EQ(rec.keys.size(), 2u);
        EXPECT_EQ(rec.keys[0].key, row.generic);
        EXPECT_EQ(rec.keys[1].key, row.key);
        EXPECT_TRUE(ofGetKeyPressed(row.generic));
        EXPECT_TRUE(ofGetKeyPressed(row.key));

        ofNotifyKeyReleased(row.key);
        ASSERT_EQ(rec.keys.size(), 4u);
        EXPECT_FALSE(rec.keys[2].pressed);
        EXPECT_EQ(rec.keys[2].key, row.generic);
        EXPECT_EQ(rec.keys[3].key, row.key);
        EXPECT_FALSE(ofGetKeyPressed(-1));
    }

    // An ordinary key is one notification and one held value.
    rec.keys.clear();
    ofNotifyKeyPressed('m', 77, 58, 'm');
    ASSERT_EQ(rec.keys.size(), 1u);
    EXPECT_EQ(rec.keys[0].key, 109);
    EXPECT_TRUE(ofGetKeyPressed(109));
    EXPECT_TRUE(ofGetKeyPressed(-1));
    EXPECT_FALSE(ofGetKeyPressed(768));
}

TEST_F(Input, MouseStateIsCurrentWhenTheListenersRun) {
    // A press before any motion is at the origin.
    ofNotifyMousePressed(ofGetMouseX(), ofGetMouseY(), 0);
    ofNotifyMouseDragged(30, 40, 0);
    ofNotifyMouseReleased(30, 40, 0);
    ofNotifyMouseMoved(50, 60);

    ASSERT_EQ(rec.mice.size(), 4u);
    const InputRecorder::Mouse& press = rec.mice[0];
    EXPECT_EQ(press.type, ofMouseEventArgs::Pressed);
    EXPECT_EQ(press.x, 0);
    EXPECT_EQ(press.y, 0);
    EXPECT_TRUE(press.held);  // the button is held before the listener runs

    EXPECT_EQ(rec.mice[1].type, ofMouseEventArgs::Dragged);
    EXPECT_EQ(rec.mice[1].stateX, 30);
    EXPECT_EQ(rec.mice[1].stateY, 40);
    EXPECT_TRUE(rec.mice[1].held);
    EXPECT_EQ(rec.mice[2].type, ofMouseEventArgs::Released);
    EXPECT_FALSE(rec.mice[2].held);  // and released before it runs
    EXPECT_EQ(rec.mice[3].type, ofMouseEventArgs::Moved);
    EXPECT_EQ(rec.mice[3].stateX, 50);

    EXPECT_EQ(ofGetPreviousMouseX(), 30);
    EXPECT_EQ(ofGetPreviousMouseY(), 40);
    EXPECT_FALSE(ofGetMousePressed(-1));
}

TEST_F(Input, MovesCarryNoButtonFromOtherMouseEvents) {
    ofNotifyMousePressed(1, 1, 2);
    ofNotifyMouseDragged(2, 2, 2);
    ofNotifyMouseReleased(2, 2, 2);
    ofNotifyMouseMoved(3, 3);
    ASSERT_EQ(rec.mice.size(), 4u);
    EXPECT_EQ(rec.mice[2].button, 2);
    EXPECT_EQ(rec.mice[3].type, ofMouseEventArgs::Moved);
    EXPECT_EQ(rec.mice[3].button, 0);
}

TEST_F(Input, ButtonsAreHeldIndependently) {
    ofNotifyMousePressed(1, 1, 0);
    ofNotifyMousePressed(1, 1, 2);
    ofNotifyMouseReleased(1, 1, 0);
    EXPECT_FALSE(ofGetMousePressed(0));
    EXPECT_FALSE(ofGetMousePressed(1));
    EXPECT_TRUE(ofGetMousePressed(2));
    EXPECT_TRUE(ofGetMousePressed(-1));
}

// The application sees the event's position in mouseX/mouseY when its handler runs.
struct PositionApp : ofBaseApp {
    using ofBaseApp::mousePressed;
    void mousePressed(int x, int y, int button) override {
        seen = {x, y, button, mouseX, mouseY, ofGetMousePressed(button)};
    }
    struct {
        int x, y, button, mouseX, mouseY;
        bool held;
    } seen{-1, -1, -1, -1, -1, false};
};

TEST(BaseApp, StoresThePointerBeforeCallingTheHandler) {
    ofResetEventStateForTesting();
    PositionApp app;
    ofAddListener(ofEvents().mousePressed, &app, &ofBaseApp::mousePressed, 100);
    ofNotifyMousePressed(5, 7, 2);
    ofRemoveListener(ofEvents().mousePressed, &app, &ofBaseApp::mousePressed, 100);
    EXPECT_EQ(app.seen.x, 5);
    EXPECT_EQ(app.seen.y, 7);
    EXPECT_EQ(app.seen.button, 2);
    EXPECT_EQ(app.seen.mouseX, 5);
    EXPECT_EQ(app.seen.mouseY, 7);
    EXPECT_TRUE(app.seen.held);

    // Fractional positions are truncated towards zero.
    ofMouseEventArgs args;
    args.x = -3.7f;
    args.y = 8.9f;
    args.button = 1;
    app.mousePressed(args);
    EXPECT_EQ(app.mouseX, -3);
    EXPECT_EQ(app.mouseY, 8);
    ofResetEventStateForTesting();
}

}  // namespace
