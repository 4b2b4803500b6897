// The options that shape a figure: --size, --scale and --view, alone and together.
#include "CommandLine.h"
#include "ParsedArguments.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Passes no starting directory, so parseArguments uses its default; the runs expected to succeed
// name their screenshot by an absolute path or have none.
CommandLine parse(std::vector<const char*> args) {
    return parseArguments(std::move(args));
}

TEST(FigureOptions, WithoutThemTheFigureIsTheWindowAtOnePixelPerPixel) {
    const CommandLine c = parse({"--screenshot", "/tmp/a.png"});
    EXPECT_EQ(c.width, 770);
    EXPECT_EQ(c.height, 1085);
    EXPECT_EQ(c.scale, 1);
    EXPECT_FALSE(c.view.has_value());
}

TEST(FigureOptions, SizeScaleAndViewAreRead) {
    // --scale stands before --screenshot here, so whether the two go together can only be judged
    // once all arguments are read.
    const CommandLine c = parse({"--size", "1200x800", "--scale", "3", "--screenshot", "/tmp/a.png", "--view",
                                 "target=1,2,3:orientation=0,0,0,1:position=1,2,700"});
    ASSERT_EQ(c.action, CommandLine::Action::Run) << c.error;
    EXPECT_EQ(c.width, 1200);
    EXPECT_EQ(c.height, 800);
    EXPECT_EQ(c.scale, 3);
    // ASSERT rather than EXPECT, because the next line dereferences the optional.
    ASSERT_TRUE(c.view.has_value());
    EXPECT_EQ(c.view->position, ofVec3f(1, 2, 700));

    // Both limits are inclusive: 100 and 4096 pass, while 99 and 4097 are refused in the table
    // below.
    const CommandLine bounds = parse({"--size", "100x4096", "--screenshot", "/tmp/a.png", "--scale", "1"});
    ASSERT_EQ(bounds.action, CommandLine::Action::Run) << bounds.error;
    EXPECT_EQ(bounds.width, 100);
    EXPECT_EQ(bounds.height, 4096);
    // Unlike --scale, --view is accepted without --screenshot, and it combines with --select.
    EXPECT_EQ(parse({"--view", "target=0,0,0:orientation=0,0,0,1:position=0,0,1", "--select", "5"}).action,
              CommandLine::Action::Run);
}

TEST(FigureOptions, UsageErrorsSayWhatIsAllowed) {
    // Shared ending of the messages for a malformed size and for one out of bounds. "-800x600"
    // counts as the second kind: it reads as two whole numbers, one of them too small.
    const std::string sizes = " (WxH, each side a whole number from 100 to 4096)";
    // The scale multiplies each side, so the pixel count grows with its square: 4096 x 2 = 8192
    // per side, and 8192 x 8192 = 67108864, above the limit of 40000000. Both options are valid
    // alone, so this check needs the two together. A repeated option is refused even when both
    // values agree, as with --scale 2 twice. In the --view rows the message first counts the
    // colon-separated parts, then names the part and the text that failed to read as a number.
    expectUsageErrors({
        {{"--scale", "2"}, "--scale works with --screenshot only (the window keeps one pixel per pixel)"},
        {{"--screenshot", "a.png", "--scale", "5"}, "--scale: 5 is not 1, 2, 3 or 4"},
        {{"--screenshot", "a.png", "--scale", "0"}, "--scale: 0 is not 1, 2, 3 or 4"},
        {{"--screenshot", "a.png", "--scale", "2.5"}, "--scale: 2.5 is not 1, 2, 3 or 4"},
        {{"--screenshot", "a.png", "--scale"}, "--scale needs a factor (1 to 4)"},
        {{"--scale", "2", "--scale", "2"}, "--scale given twice"},
        {{"--size", "800"}, "--size: 800 is not a size" + sizes},
        {{"--size", "800x"}, "--size: 800x is not a size" + sizes},
        {{"--size", "x600"}, "--size: x600 is not a size" + sizes},
        {{"--size", "800X600"}, "--size: 800X600 is not a size" + sizes},
        {{"--size", "800x600x2"}, "--size: 800x600x2 is not a size" + sizes},
        {{"--size", "-800x600"}, "--size: -800x600 is out of bounds" + sizes},
        {{"--size", "99x600"}, "--size: 99x600 is out of bounds" + sizes},
        {{"--size", "800x4097"}, "--size: 800x4097 is out of bounds" + sizes},
        {{"--size"}, "--size needs a size (WxH)"},
        {{"--size", "4096x4096", "--screenshot", "a.png", "--scale", "2"},
         "--scale 2 with a window of 4096x4096 makes 67108864 pixels; at most 40000000 are drawn"},
        {{"--view", "target=0,0,0"}, "--view: 1 parts where 3 belong (target=X,Y,Z:orientation=X,Y,Z,W:position=X,Y,Z)"},
        {{"--view", "target=0,0,0:orientation=0,0,0,1:position=0,zero,1"}, "--view: position: \"zero\" is not a number"},
        {{"--view"}, "--view needs a view (as the v key prints it)"},
    });
}

}  // namespace
