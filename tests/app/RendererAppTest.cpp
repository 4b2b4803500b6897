// What the drawing layer leaves on screen when there is nothing to show: the frame loop clears to
// grey 200 and the application clears again to its own colour, so with no data the whole window
// is that colour.
#include "AppHarness.h"

#include <gtest/gtest.h>

#include <string>

TEST(RendererApp, WithoutDataEveryPixelIsTheApplicationsClearColour) {
    const std::string fontBytes = AppHarness::bundledFont();
    ASSERT_FALSE(fontBytes.empty());
    // The font loads; neither table exists.
    AppHarness app(AppHarness::Options().withDataFile("courier_new.ttf", fontBytes));
    ASSERT_TRUE(app.start()) << app.lastError();
    ASSERT_TRUE(app.waitForWindow()) << app.lastError() << "\nstderr:\n" << app.stderrText();
    ASSERT_TRUE(app.waitForStdout("0 systems\n")) << app.stdoutText();

    const AppHarness::Rgb clearColour{255, 255, 250};
    AppHarness::Image shot;
    const bool uniform = AppHarness::waitUntil(
        [&] {
            shot = app.screenshot();
            return shot.valid() && shot.count(clearColour) == long(shot.width) * shot.height;
        },
        20);
    ASSERT_TRUE(shot.valid());
    EXPECT_EQ(shot.width, 770);
    EXPECT_EQ(shot.height, 1085);
    EXPECT_TRUE(uniform) << shot.count(clearColour) << " of " << long(shot.width) * shot.height
                         << " pixels are (255, 255, 250); top-left is (" << shot.pixel(0, 0).r << ", "
                         << shot.pixel(0, 0).g << ", " << shot.pixel(0, 0).b << ")";
    ASSERT_TRUE(app.key("Escape"));
    EXPECT_FALSE(app.waitForExit().timedOut);
}
