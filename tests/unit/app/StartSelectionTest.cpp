// Starting with a user selected: which system, the usage errors, and when the view is aimed.
#include "AppState.h"
#include "DatasetLoader.h"
#include "StartSelection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Half the width is 385, which is why x = 384 and x = 386 fall on either side of the right edge;
// half the height is 542.5, just short of 543.
const ofRectangle window(0, 0, 770, 1085);

TEST(StartSelection, ThePointsTheStartViewShows) {
    // At 60 degrees the window's height fits at a distance of 542.5 / tan(30), about 940, from the
    // target. A point at z = 1000 is therefore behind the camera.
    const ofCamera camera;  // the program's: 60 degrees, clip planes chosen from the window
    const struct {
        const char* name;
        ofVec3f point, target;
        bool inside;
    } cases[] = {
        {"the target", {0, 0, 0}, {0, 0, 0}, true},
        {"near the right edge", {384, 0, 0}, {0, 0, 0}, true},
        {"past the right edge", {386, 0, 0}, {0, 0, 0}, false},
        {"past the top edge", {0, 543, 0}, {0, 0, 0}, false},
        {"near the far plane", {0, 0, -8400}, {0, 0, 0}, true},
        {"beyond the far plane", {0, 0, -8500}, {0, 0, 0}, false},
        {"behind the camera", {0, 0, 1000}, {0, 0, 0}, false},
        {"round another target", {800, 0, 0}, {800, 0, 0}, true},
        {"the origin seen round another target", {0, 0, 0}, {800, 0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(insideStartView(c.point, camera, c.target, window), c.inside);
    }
}

// Users in file order: 5 near the origin, 6 with three queries, 7 far right, then 5 again far
// left (a second system of 5).
class StartSelectionTest : public testing::Test {
protected:
    void SetUp() override {
        resetAppStateForTesting();
        addRun(5, 12, 0);
        addRun(6, 3, 0);
        addRun(7, 12, 400);
        addRun(5, 10, -500);
        // Must follow the runs, since it groups the rows already in data. The run of three yields
        // no system, leaving indices 0, 1 and 2 for users 5, 7 and 5.
        buildSystems();
    }
    void TearDown() override { resetAppStateForTesting(); }

    void addRun(int user, int count, int day) {
        // Days cycle through three even values and hours alternate between 0 and 6, so a run of 12
        // starting at 400 is centred on x = 802.
        for (int i = 0; i < count; ++i) data.push_back(Query{"q", user, 2 * (day + i % 3), 6 * (i % 2)});
    }
    int selectedIndex() const {
        int found = -1;
        for (std::size_t k = 0; k < systems.size(); ++k)
            if (systems[k].selected) found = found < 0 ? int(k) : -2;  // -2: more than one
        return found;
    }

    ofEasyCam camera;
};

TEST_F(StartSelectionTest, TheUsersFirstSystemIsSelectedAndTheViewAimedOnlyWhenItIsOutOfView) {
    ASSERT_EQ(systems.size(), 3u);
    const struct {
        int user;
        int selected;
        bool aimed;
    } cases[] = {{5, 0, false}, {7, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        // This is user 5's second system, so the first case also shows that the earlier one in
        // file order wins.
        systems[2].selected = true;  // an earlier selection goes, as with a press
        // Both cases share one camera; the second must not start from a target the first left.
        camera.setStartTarget({0, 0, 0});
        EXPECT_EQ(selectUserAtStart(c.user, camera, window), "");
        EXPECT_EQ(selectedIndex(), c.selected);
        const ofVec3f expected = c.aimed ? systems[std::size_t(c.selected)].center : ofVec3f(0, 0, 0);
        EXPECT_EQ(camera.getStartTarget(), expected);
        EXPECT_EQ(camera.getTarget().getPosition(), expected);
    }
}

TEST_F(StartSelectionTest, AUserWithoutASystemOrWithoutARowIsAnErrorThatChangesNothing) {
    const struct {
        int user;
        // User 6 has rows but too short a run, user 8 has no rows at all, and each gets its own
        // message.
        const char* error;
    } cases[] = {
        {6, "--select: user 6 has no system (no run of 10 or more queries in a row)"},
        {8, "--select: no user 8 in the query table"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        EXPECT_EQ(selectUserAtStart(c.user, camera, window), c.error);
        EXPECT_EQ(selectedIndex(), -1);
        EXPECT_EQ(camera.getStartTarget(), ofVec3f(0, 0, 0));
    }
}

}  // namespace
