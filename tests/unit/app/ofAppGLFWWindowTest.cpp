// The window's translation of GLFW input, driven through its callbacks without opening a window.
#include "ofAppGLFWWindow.h"
#include "ofEvents.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// GLFW's action codes.
constexpr int kRelease = 0;
constexpr int kPress = 1;
constexpr int kRepeat = 2;

// The mapping is checked as a plain function of key code and character, so this test needs no
// fixture, no listeners and no event state.
TEST(GLFWKeyTranslation, FixedKeysMapToToolkitValuesAndOthersToTheirCharacter) {
    struct Row {
        int glfwKey;
        int value;
    } rows[] = {
        {256, 27},   {257, 13},   {335, 13},   {258, 9},    {259, 127},  {260, 364},  {261, 8},
        {262, 358},  {263, 356},  {264, 359},  {265, 357},  {266, 360},  {267, 361},  {268, 362},
        {269, 363},  {290, 257},  {301, 268},  {295, 262},  {340, 2305}, {344, 2306}, {341, 769},
        {345, 770},  {342, 1281}, {346, 1282}, {343, 4353}, {347, 4354},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.glfwKey);
        // 'x' stands in for the character: a fixed key that fell through to the character branch
        // would return 120, a value no row expects.
        EXPECT_EQ(ofAppGLFWWindow::toolkitKey(row.glfwKey, 'x'), row.value);
    }
    // Ordinary keys (M is 77; F13 is 302, beyond the fixed F keys) take the character's code point.
    EXPECT_EQ(ofAppGLFWWindow::toolkitKey(77, 'm'), 109);
    // The same key code as above with a capital gives 77 instead of 109, so the character decides
    // and its case is kept.
    EXPECT_EQ(ofAppGLFWWindow::toolkitKey(77, 'M'), 77);
    EXPECT_EQ(ofAppGLFWWindow::toolkitKey(59, 0xE9), 0xE9);
    // With no character to take, the result is 0, not the key code 302.
    EXPECT_EQ(ofAppGLFWWindow::toolkitKey(302, 0), 0);
}

// Listener target that logs what the toolkit sends out. Key presses and releases go into one list
// without a mark, so tests tell them apart by position.
struct Recorder {
    struct Mouse {
        int type, x, y, button;
    };
    std::vector<Mouse> mice;
    std::vector<int> keys;
    // The casts cut fractions towards zero, so the log holds whole pixels.
    void mouse(ofMouseEventArgs& a) { mice.push_back({a.type, int(a.x), int(a.y), a.button}); }
    void key(ofKeyEventArgs& a) { keys.push_back(a.key); }
};

// Listens on the process-wide events while tests call the window's static callbacks, so what a
// test sees has passed through translation and event state alike.
class GLFWCallbacks : public ::testing::Test {
protected:
    void SetUp() override {
        // Event state is global: a button or key left held by an earlier test would turn a move
        // into a drag or change a button's mapping.
        ofResetEventStateForTesting();
        ofCoreEvents& e = ofEvents();
        ofAddListener(e.mousePressed, &rec, &Recorder::mouse, 100);
        ofAddListener(e.mouseReleased, &rec, &Recorder::mouse, 100);
        ofAddListener(e.mouseMoved, &rec, &Recorder::mouse, 100);
        ofAddListener(e.mouseDragged, &rec, &Recorder::mouse, 100);
        ofAddListener(e.keyPressed, &rec, &Recorder::key, 100);
        ofAddListener(e.keyReleased, &rec, &Recorder::key, 100);
    }
    // rec dies with the fixture while the events live on, so each listener added in SetUp is
    // removed here with the same arguments.
    void TearDown() override {
        ofCoreEvents& e = ofEvents();
        ofRemoveListener(e.mousePressed, &rec, &Recorder::mouse, 100);
        ofRemoveListener(e.mouseReleased, &rec, &Recorder::mouse, 100);
        ofRemoveListener(e.mouseMoved, &rec, &Recorder::mouse, 100);
        ofRemoveListener(e.mouseDragged, &rec, &Recorder::mouse, 100);
        ofRemoveListener(e.keyPressed, &rec, &Recorder::key, 100);
        ofRemoveListener(e.keyReleased, &rec, &Recorder::key, 100);
        ofResetEventStateForTesting();
    }
    ofAppGLFWWindow window;  // the callbacks act on it; no GLFW window is opened
    Recorder rec;
};

TEST_F(GLFWCallbacks, ButtonsMapToToolkitNumbersWithControlAndAltStandingIn) {
    struct Row {
        const char* name;
        // -1 stands for Control and Alt held together.
        int heldKey;  // 0: none
        int glfwButton;
        int button;
    } rows[] = {
        {"left", 0, 0, 0},
        {"right", 0, 1, 2},
        {"middle", 0, 2, 1},
        {"button 4 passes through", 0, 3, 3},
        {"control-left is right", OF_KEY_LEFT_CONTROL, 0, 2},
        {"alt-left is middle", OF_KEY_RIGHT_ALT, 0, 1},
        {"control wins over alt", -1, 0, 2},
        {"control leaves right alone", OF_KEY_LEFT_CONTROL, 1, 2},
        {"alt leaves middle alone", OF_KEY_LEFT_ALT, 2, 1},
        {"shift changes nothing", OF_KEY_LEFT_SHIFT, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.heldKey == -1) {
            ofNotifyKeyPressed(OF_KEY_LEFT_CONTROL);
            ofNotifyKeyPressed(OF_KEY_LEFT_ALT);
        } else if (row.heldKey != 0) {
            // The modifier is put into the toolkit's held keys, while the last argument of
            // mouse_cb, GLFW's modifier bits, stays 0. The mapping therefore has to come from the
            // held keys.
            ofNotifyKeyPressed(row.heldKey);
        }
        rec.mice.clear();
        ofAppGLFWWindow::mouse_cb(nullptr, row.glfwButton, kPress, 0);
        ofAppGLFWWindow::mouse_cb(nullptr, row.glfwButton, kRelease, 0);
        // Stops the test here on a wrong count, since the lines below index both entries.
        ASSERT_EQ(rec.mice.size(), 2u);
        EXPECT_EQ(rec.mice[0].type, ofMouseEventArgs::Pressed);
        EXPECT_EQ(rec.mice[0].button, row.button);
        EXPECT_EQ(rec.mice[1].type, ofMouseEventArgs::Released);
        EXPECT_EQ(rec.mice[1].button, row.button);
        // -1 asks about any button, so this also catches a release that removed a different button
        // from the one pressed.
        EXPECT_FALSE(ofGetMousePressed(-1));
        // Lets go of the row's modifier, which would otherwise remap the next row's click. The
        // listeners stay attached across this reset, as the next row relies on them.
        ofResetEventStateForTesting();
    }
}

TEST_F(GLFWCallbacks, PressesUseTheLastReportedPositionAndMotionWhileHeldIsADrag) {
    // A press takes the last reported position.
    ofAppGLFWWindow::mouse_cb(nullptr, 0, kPress, 0);  // no motion yet: at the origin
    ofAppGLFWWindow::motion_cb(nullptr, 10.9, 20.2);    // truncated, pixel scale 1
    ofAppGLFWWindow::mouse_cb(nullptr, 0, kRelease, 0);
    // Button 0 was released just before, so this motion is a move, where the one at (10.9, 20.2)
    // was a drag.
    ofAppGLFWWindow::motion_cb(nullptr, 11, 21);
    ofAppGLFWWindow::mouse_cb(nullptr, 1, kPress, 0);
    ofAppGLFWWindow::motion_cb(nullptr, 12, 22);
    ofAppGLFWWindow::mouse_cb(nullptr, 1, kRelease, 0);
    // Where the window found the resting pointer: no event, and the next press is there.
    ofNotifyMouseRests(30, 40);
    // Resting sets the previous position as well, 30 and not the 12 of the last motion, so the
    // jump does not look like movement.
    EXPECT_EQ(ofGetPreviousMouseX(), 30);
    ofAppGLFWWindow::mouse_cb(nullptr, 0, kPress, 0);

    // Seven callbacks before the rest and one press after it make eight; the rest itself adds
    // none.
    ASSERT_EQ(rec.mice.size(), 8u);
    // Columns are type, x, y and button; -1 leaves the button of a move unchecked. GLFW button 1
    // appears as toolkit button 2.
    const int expected[][4] = {
        {ofMouseEventArgs::Pressed, 0, 0, 0},    {ofMouseEventArgs::Dragged, 10, 20, 0},
        {ofMouseEventArgs::Released, 10, 20, 0}, {ofMouseEventArgs::Moved, 11, 21, -1},
        {ofMouseEventArgs::Pressed, 11, 21, 2},  {ofMouseEventArgs::Dragged, 12, 22, 2},
        {ofMouseEventArgs::Released, 12, 22, 2}, {ofMouseEventArgs::Pressed, 30, 40, 0},
    };
    for (std::size_t i = 0; i < rec.mice.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rec.mice[i].type, expected[i][0]);
        EXPECT_EQ(rec.mice[i].x, expected[i][1]);
        EXPECT_EQ(rec.mice[i].y, expected[i][2]);
        if (expected[i][3] >= 0) {
            EXPECT_EQ(rec.mice[i].button, expected[i][3]);
        }
    }
}

// The button is mapped once, at the press. Mapping again at the release would make a control-click
// press 2 and release 0, leaving 2 held for good.
TEST_F(GLFWCallbacks, ReleaseRemovesTheButtonItsPressRecordedWhateverTheModifiersDoMeanwhile) {
    struct Row {
        const char* name;
        int modifier;  // held at the press, let go before the release
        int button;    // what the press and the release report
    } rows[] = {
        {"control-click", OF_KEY_LEFT_CONTROL, OF_MOUSE_BUTTON_RIGHT},
        {"alt-click", OF_KEY_LEFT_ALT, OF_MOUSE_BUTTON_MIDDLE},
        {"plain click, control pressed while held", 0, OF_MOUSE_BUTTON_LEFT},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.modifier != 0) {
            ofNotifyKeyPressed(row.modifier);
        }
        ofAppGLFWWindow::mouse_cb(nullptr, 0, kPress, 0);
        if (row.modifier != 0) {
            ofNotifyKeyReleased(row.modifier);
        } else {
            // The reverse case: Control arrives after a plain press, and a fresh mapping would
            // release 2 while 0 stayed held.
            ofNotifyKeyPressed(OF_KEY_LEFT_CONTROL);
        }
        ofAppGLFWWindow::mouse_cb(nullptr, 0, kRelease, 0);
        ASSERT_EQ(rec.mice.size(), 2u);
        EXPECT_EQ(rec.mice[0].button, row.button);
        EXPECT_EQ(rec.mice[1].button, row.button);
        EXPECT_FALSE(ofGetMousePressed(-1));

        // With nothing held, motion is a move, and the next press is a press of its own button.
        ofAppGLFWWindow::motion_cb(nullptr, 5, 6);
        ASSERT_EQ(rec.mice.size(), 3u);
        // A button still held would make this Dragged.
        EXPECT_EQ(rec.mice[2].type, ofMouseEventArgs::Moved);
        // The last row leaves Control down, and the counts of 2 and 3 above need an empty log for
        // each row.
        ofResetEventStateForTesting();
        rec.mice.clear();
    }
}

TEST_F(GLFWCallbacks, TheSecondButtonHeldKeepsItsOwnMapping) {
    // Control-left held, then the real right button, then Control let go: each release still
    // removes what its own press added.
    ofNotifyKeyPressed(OF_KEY_LEFT_CONTROL);
    ofAppGLFWWindow::mouse_cb(nullptr, 0, kPress, 0);  // right, by Control
    ofNotifyKeyReleased(OF_KEY_LEFT_CONTROL);
    ofAppGLFWWindow::mouse_cb(nullptr, 2, kPress, 0);  // middle
    // The latest press was the middle button, so a single remembered value would release the wrong
    // one here; the record has to be kept per GLFW button.
    ofAppGLFWWindow::mouse_cb(nullptr, 0, kRelease, 0);
    EXPECT_FALSE(ofGetMousePressed(OF_MOUSE_BUTTON_RIGHT));
    EXPECT_TRUE(ofGetMousePressed(OF_MOUSE_BUTTON_MIDDLE));
    ofAppGLFWWindow::mouse_cb(nullptr, 2, kRelease, 0);
    EXPECT_FALSE(ofGetMousePressed(-1));
}

TEST_F(GLFWCallbacks, AKeyReleaseRemovesTheValueItsPressStored) {
    constexpr int kKeyM = 77, kScancodeM = 58, kUnknown = -1;
    struct Row {
        const char* name;
        int key, scancode;
        unsigned pressChar, repeatChar, releaseChar;  // Shift comes and goes in between
    } rows[] = {
        {"shift pressed while M repeats", kKeyM, kScancodeM, 'm', 'M', 'M'},
        {"shift let go while M repeats", kKeyM, kScancodeM, 'M', 'm', 'm'},
        {"a key GLFW does not know", kUnknown, 200, 0xE9, 0xC9, 0xC9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ofAppGLFWWindow::keyInput(row.key, row.scancode, kPress, row.pressChar);
        ofAppGLFWWindow::keyInput(row.key, row.scancode, kRepeat, row.repeatChar);
        // The repeat reports the value stored at the press: in the first row 'M' arrives but 109
        // is sent again.
        EXPECT_EQ(rec.keys, (std::vector<int>{int(row.pressChar), int(row.pressChar)}));
        ofAppGLFWWindow::keyInput(row.key, row.scancode, kRelease, row.releaseChar);
        // Releasing by the new character would remove 77 and leave 109 held, which the next check
        // would show.
        EXPECT_EQ(rec.keys.back(), int(row.pressChar));
        EXPECT_FALSE(ofGetKeyPressed(-1));
        rec.keys.clear();
    }
}

// Both keys arrive as -1, so a record by key code alone would let the second press overwrite the
// first.
TEST_F(GLFWCallbacks, KeysGLFWDoesNotKnowAreHeldApartByScancode) {
    constexpr int kUnknown = -1;
    ofAppGLFWWindow::keyInput(kUnknown, 200, kPress, 0xE9);
    ofAppGLFWWindow::keyInput(kUnknown, 201, kPress, 0xF6);
    // The character is 0 here, so 0xE9 can come only from what scancode 200 stored at its press.
    ofAppGLFWWindow::keyInput(kUnknown, 200, kRelease, 0);
    EXPECT_FALSE(ofGetKeyPressed(0xE9));
    EXPECT_TRUE(ofGetKeyPressed(0xF6));
    ofAppGLFWWindow::keyInput(kUnknown, 201, kRelease, 0);
    EXPECT_FALSE(ofGetKeyPressed(-1));
    EXPECT_EQ(rec.keys, (std::vector<int>{0xE9, 0xF6, 0xE9, 0xF6}));
}

TEST_F(GLFWCallbacks, LeftControlKeyGivesGenericThenOwnValue) {
    // Unlike keyInput, keyboard_cb is handed no character and has to work out the value from
    // GLFW's raw arguments.
    ofAppGLFWWindow::keyboard_cb(nullptr, 341, 37, kPress, 0);
    ofAppGLFWWindow::keyboard_cb(nullptr, 341, 37, kRepeat, 0);
    // A repeat sends the pair again, generic value first.
    EXPECT_EQ(rec.keys, (std::vector<int>{768, 769, 768, 769}));
    EXPECT_TRUE(ofGetKeyPressed(768));
    EXPECT_TRUE(ofGetKeyPressed(769));
    ofAppGLFWWindow::keyboard_cb(nullptr, 341, 37, kRelease, 0);
    EXPECT_EQ(rec.keys, (std::vector<int>{768, 769, 768, 769, 768, 769}));
    // Both values of the pair must go; removing just 769 would leave 768 held.
    EXPECT_FALSE(ofGetKeyPressed(-1));
}

TEST_F(GLFWCallbacks, SpaceBarIsItsCharacter) {
    // GLFW names no character for the space bar; it still produces one.
    ofAppGLFWWindow::keyboard_cb(nullptr, 32, 65, kPress, 0);
    EXPECT_TRUE(ofGetKeyPressed(' '));
    ofAppGLFWWindow::keyboard_cb(nullptr, 32, 65, kRelease, 0);
    // One entry for the press and one for the release: an ordinary key has no generic value sent
    // ahead of it.
    EXPECT_EQ(rec.keys, (std::vector<int>{' ', ' '}));
    EXPECT_FALSE(ofGetKeyPressed(-1));
}

}  // namespace
