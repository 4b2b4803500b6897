// The heads-up lists and labels as the user sees them, and the program without its font.
#include "AppHarness.h"

#include <gtest/gtest.h>


namespace {

// One user with ten queries on day 5 at hours 0..9, and two checkouts matching two of them:
// one system, so any click selects it.
AppHarness::Options oneSystem(bool withFont) {
    std::string queries, checkouts = "Matching Title One,5,2\nMatching Title Two,5,7\nElsewhere,9,9\n";
    for (int h = 0; h < 10; ++h) queries += "42,query " + std::to_string(h) + ",5," + std::to_string(h) + "\n";
    AppHarness::Options options;
    options.withDataFile("varo_data.csv", queries).withDataFile("tesk_data.csv", checkouts);
    if (withFont) {
        options.withDataFile("courier_new.ttf", AppHarness::bundledFont());
    }
    return options;
}

// Pixels in a rectangle that match `predicate`.
template <class Predicate>
long countIn(const AppHarness::Image& image, int x0, int y0, int x1, int y1, Predicate predicate) {
    long n = 0;
    for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x)
            n += predicate(image.pixel(x, y));
    return n;
}

bool darkNeutral(const AppHarness::Rgb& p) {  // black at alpha 180 over the light background
    return p.r < 140 && std::abs(p.r - p.g) < 8 && std::abs(p.g - p.b) < 8;
}
bool lightRed(const AppHarness::Rgb& p) {  // (255, 154, 154), more or less covered
    return p.r > 240 && p.g < 235 && std::abs(p.g - p.b) < 8;
}

}  // namespace

TEST(TextApp, AfterAClickTheQueriesAppearTopLeftAndMatchingTitlesBottomLeft) {
    AppHarness app(oneSystem(true));
    ASSERT_TRUE(app.start()) << app.lastError();
    ASSERT_TRUE(app.waitForWindow());
    ASSERT_TRUE(app.waitForStdout(" pillars\n"));
    AppHarness::sleepSeconds(0.3);
    AppHarness::Image before = app.screenshot();
    ASSERT_TRUE(before.valid());
    int h = before.height;

    // Top-left: 10 query lines and the user line, 17.16 pixels apart from y = 20.
    const int listBottom = 20 + 11 * 18;
    EXPECT_EQ(0, countIn(before, 0, 0, 300, listBottom, darkNeutral));
    EXPECT_EQ(0, countIn(before, 0, h - 60, 300, h, lightRed));

    ASSERT_TRUE(app.moveMouse(385, 540));
    ASSERT_TRUE(app.click(AppHarness::Left));
    ASSERT_TRUE(app.waitForStdout("Index clicked: 0"));
    AppHarness::Image after;
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        after = app.screenshot();
        return after.valid() && countIn(after, 0, 0, 300, listBottom, darkNeutral) > 0;
    }, 10));
    after = app.screenshot(testing::TempDir() + "text_after_click.png");

    // Every line of the query list has ink: rows of text at each 17.16-pixel step, the user
    // line last, and nothing below it.
    for (int line = 0; line < 11; ++line) {
        int baseline = int(20 + line * 17.16f);
        SCOPED_TRACE(line);
        EXPECT_GT(countIn(after, 10, baseline - 9, 200, baseline + 1, darkNeutral), 5);
    }
    EXPECT_EQ(0, countIn(after, 0, int(20 + 11 * 17.16f), 300, int(20 + 12 * 17.16f), darkNeutral));
    // The user line "--- User 42" is wider than "query 9".
    auto inkRight = [&](int baseline) {
        int right = -1;
        for (int y = baseline - 9; y <= baseline; ++y)
            for (int x = 0; x < 300; ++x)
                if (darkNeutral(after.pixel(x, y))) right = std::max(right, x);
        return right;
    };
    EXPECT_GT(inkRight(int(20 + 10 * 17.16f)), inkRight(int(20 + 9 * 17.16f)));

    // Two titles, growing up from 10 pixels above the bottom edge.
    EXPECT_GT(countIn(after, 10, h - 50, 300, h - 10, lightRed), 30);
    EXPECT_EQ(0, countIn(after, 0, h - 9, 300, h, lightRed));
    EXPECT_EQ(0, countIn(after, 0, h - 75, 300, h - 50, lightRed)) << "only two lines";

    // Labels: dark grey ink away from the heads-up corners that was not there before.
    long labelsBefore = countIn(before, 300, 0, before.width, h - 60, darkNeutral);
    long labelsAfter = countIn(after, 300, 0, after.width, h - 60, darkNeutral);
    EXPECT_GT(labelsAfter, labelsBefore + 20);
    EXPECT_EQ("", app.stderrText());
}

TEST(TextApp, WithoutTheFontItLogsAndStillSelects) {
    AppHarness app(oneSystem(false));
    ASSERT_TRUE(app.start()) << app.lastError();
    ASSERT_TRUE(app.waitForWindow());
    const std::string missing =
        "[ error ] ofTrueTypeFont: loadFontFace(): couldn't find font \"courier_new.ttf\"\n";
    ASSERT_TRUE(app.waitForStderr(missing, 30, 2));
    ASSERT_TRUE(app.waitForStdout(" pillars\n"));
    EXPECT_EQ(0u, app.stderrText().find(missing + missing)) << app.stderrText();
    // The first frame is drawn from the origin, with the system behind the camera, where a press
    // selects nothing: press once the start view is in place.
    ASSERT_TRUE(app.steadyScreenshot().valid()) << "the picture kept changing";
    ASSERT_TRUE(app.moveMouse(385, 540));
    ASSERT_TRUE(app.click(AppHarness::Left));
    ASSERT_TRUE(app.waitForStdout("Index clicked: 0"));
    ASSERT_TRUE(app.waitForStderr("getStringBoundingBox(): font not allocated"));
    EXPECT_TRUE(app.running());
    EXPECT_NE(std::string::npos, app.stderrText().find("drawString(): font not allocated: line 1094 in "));
    app.quitWithEscape();
}
