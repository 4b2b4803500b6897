// Figures from outside: --screenshot draws off screen at the window's asked size whatever size the
// screen lets the window have, --scale draws the same frame at more pixels (checked against the
// picture at one pixel per pixel and against FreeType's own glyphs), and the v key prints a
// --view that draws the same picture again.
#include "AppHarness.h"
#include "Gestures.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string sampleData = SATELLITES_SOURCE_DIR "/data";
const char* const sampleUser = "1088";  // the sample's first user with a system

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A run with --screenshot shot.png and `arguments`: the picture, or an invalid one after a failure.
AppHarness::Image screenshotOf(AppHarness::Options options, std::vector<std::string> arguments) {
    arguments.insert(arguments.end(), {"--screenshot", "shot.png"});
    AppHarness app(options.withArguments(arguments));
    EXPECT_TRUE(app.start()) << app.lastError();
    const AppHarness::Exit exit = app.waitForExit(60);
    EXPECT_TRUE(exit.exited && exit.status == 0) << app.stderrText();
    return AppHarness::readPng(app.root() + "/shot.png");
}

// The window's own picture of a view, grabbed from the screen once it has settled.
AppHarness::Image windowPicture(AppHarness::Options options) {
    AppHarness app(options);
    EXPECT_TRUE(app.startAndLoad()) << app.lastError();
    const AppHarness::Image shot = app.steadyScreenshot();
    app.quitWithEscape();
    return shot;
}

TEST(FigureApp, AtOnePixelPerPixelTheScreenshotIsTheWindowsPictureOnATallScreenAndOnAShortOne) {
    const std::vector<std::string> views[] = {{}, {"--select", sampleUser}};
    for (const auto& view : views) {
        SCOPED_TRACE(view.empty() ? "start view" : "selected");
        const AppHarness::Image window =
            windowPicture(AppHarness::Options().withDataFolder(sampleData).withArguments(view));
        ASSERT_TRUE(window.valid()) << "the picture kept changing";
        ASSERT_EQ(window.width, 770);
        ASSERT_EQ(window.height, 1085);

        const AppHarness::Image tall = screenshotOf(AppHarness::Options().withDataFolder(sampleData), view);
        EXPECT_EQ(tall.differingPixels(window), 0);

        // A screen 800 high, and the window cut to 700 rows while the tables load, as a window
        // manager fits a window to a short screen: the picture is still the whole 770 by 1085.
        std::vector<std::string> arguments = view;
        arguments.insert(arguments.end(), {"--screenshot", "shot.png"});
        AppHarness app(AppHarness::Options()
                           .withDataFolder(sampleData)
                           .withScreen("1280x800x24")
                           .withQueryTableAsPipe()
                           .withArguments(arguments));
        ASSERT_TRUE(app.start()) << app.lastError();
        ASSERT_TRUE(app.waitForWindow()) << app.lastError();
        ASSERT_TRUE(app.resizeWindow(770, 700));
        std::ofstream(app.dataFolder() + "/varo_data.csv") << fileText(sampleData + "/varo_data.csv");
        const AppHarness::Exit exit = app.waitForExit(60);
        EXPECT_TRUE(exit.exited && exit.status == 0) << app.stderrText();
        const AppHarness::Image cut = AppHarness::readPng(app.root() + "/shot.png");
        EXPECT_EQ(cut.width, 770);
        EXPECT_EQ(cut.height, 1085);
        EXPECT_EQ(cut.differingPixels(window), 0);
    }
}

// One user of 14 queries, the first of which starts with a W, and a checkout in one of its hours.
std::string oneUser() {
    std::ostringstream out;
    for (int i = 0; i < 14; ++i) out << "7," << (i == 0 ? "Wide query" : "query " + std::to_string(i)) << "," << 3 + i % 4 << "," << 9 + i % 3 << "\n";
    return out.str();
}
const char* const oneCheckout = "A Short History of Maps,3,9\n";

// Per channel: the mean distance, and the share of values more than 64 apart, between `small` and
// `large` averaged over blocks of `scale` by `scale` pixels.
struct BlockDistance {
    double mean = 0;
    double farShare = 0;
};
BlockDistance blockDistance(const AppHarness::Image& small, const AppHarness::Image& large, int scale) {
    BlockDistance d;
    long far = 0;
    for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx)
                        sum += large.rgb[((y * scale + dy) * large.width + x * scale + dx) * 3 + c];
                const double distance =
                    std::fabs(double(sum) / (scale * scale) - small.rgb[(y * small.width + x) * 3 + c]);
                d.mean += distance;
                far += distance > 64;
            }
    const double values = double(small.width) * small.height * 3;
    d.mean /= values;
    d.farShare = double(far) / values;
    return d;
}

// FreeType's rendering of one character at `pixels` pixels, as the toolkit loads glyphs.
struct Glyph {
    int left = 0, top = 0, width = 0, rows = 0;
    std::vector<unsigned char> coverage;
};
Glyph freeTypeGlyph(char character, int pixels) {
    Glyph glyph;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    EXPECT_EQ(FT_Init_FreeType(&library), 0);
    EXPECT_EQ(FT_New_Face(library, (sampleData + "/courier_new.ttf").c_str(), 0, &face), 0);
    FT_Set_Char_Size(face, pixels * 64, pixels * 64, 72, 72);
    EXPECT_EQ(FT_Load_Char(face, FT_ULong(character), FT_LOAD_DEFAULT), 0);
    EXPECT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL), 0);
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    glyph.left = face->glyph->bitmap_left;
    glyph.top = face->glyph->bitmap_top;
    glyph.width = int(bitmap.width);
    glyph.rows = int(bitmap.rows);
    for (int y = 0; y < glyph.rows; ++y)
        for (int x = 0; x < glyph.width; ++x) glyph.coverage.push_back(bitmap.buffer[y * bitmap.pitch + x]);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return glyph;
}

// The largest channel distance between the picture and `glyph` drawn as the heads-up list draws
// its text (black at alpha 180 over the clear colour) with its pen at (penX, penY); every pixel
// of the glyph's box counts, inked or not.
int glyphDistance(const AppHarness::Image& shot, const Glyph& glyph, int penX, int penY) {
    const double background[3] = {255, 255, 250};
    int worst = 0;
    for (int y = 0; y < glyph.rows; ++y)
        for (int x = 0; x < glyph.width; ++x) {
            const double ink = 180.0 / 255 * glyph.coverage[y * glyph.width + x] / 255;
            const AppHarness::Rgb seen = shot.pixel(penX + glyph.left + x, penY - glyph.top + y);
            const int channels[3] = {seen.r, seen.g, seen.b};
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, int(std::lround(std::fabs(background[c] * (1 - ink) - channels[c]))));
        }
    return worst;
}

// Nearest within two pixels of the pen: the toolkit's pen may sit a pixel off FreeType's origin.
int nearestGlyphDistance(const AppHarness::Image& shot, const Glyph& glyph, int penX, int penY) {
    int best = 256;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) best = std::min(best, glyphDistance(shot, glyph, penX + dx, penY + dy));
    return best;
}

// The same glyph at `pixels` enlarged `scale` times, pixel by pixel.
Glyph enlarged(const Glyph& small, int scale) {
    Glyph big;
    big.left = small.left * scale;
    big.top = small.top * scale;
    big.width = small.width * scale;
    big.rows = small.rows * scale;
    for (int y = 0; y < big.rows; ++y)
        for (int x = 0; x < big.width; ++x) big.coverage.push_back(small.coverage[(y / scale) * small.width + x / scale]);
    return big;
}

TEST(FigureApp, AtTwiceThePixelsTheBlocksAverageToThePictureAndTheTextIsFreeTypesAtTwiceTheSize) {
    // Bounds: on the sample with a user selected (sixty lines of text, the whole tower) the 2x2
    // averages are 1.2 levels from the picture on average and 0.4 % of the values more than 64
    // apart, where text and one-pixel lines fall differently on the finer grid. With the lists at
    // their one-pixel offsets the averages were 6.4 levels off (4.5 % of the values beyond 64),
    // with the list text at its one-pixel size 4.0 (2.6 %).
    const auto sample = [] { return AppHarness::Options().withDataFolder(sampleData); };
    const AppHarness::Image one = screenshotOf(sample(), {"--select", sampleUser});
    const AppHarness::Image two = screenshotOf(sample(), {"--select", sampleUser, "--scale", "2"});
    ASSERT_EQ(one.width, 770);
    ASSERT_EQ(two.width, 1540);
    ASSERT_EQ(two.height, 2170);
    const BlockDistance distance = blockDistance(one, two, 2);
    EXPECT_LT(distance.mean, 2.0);
    EXPECT_LT(distance.farShare, 0.01);

    // The first letter of the query list, its pen at (10, 20) times 2: FreeType's own W at 24
    // pixels to within a few levels, and far from its 12-pixel W enlarged.
    const auto tables = [] { return AppHarness::Options().withTables(oneUser(), oneCheckout); };
    const AppHarness::Image text = screenshotOf(tables(), {"--select", "7", "--scale", "2"});
    ASSERT_EQ(text.width, 1540);
    EXPECT_LE(nearestGlyphDistance(text, freeTypeGlyph('W', 24), 20, 40), 12);
    EXPECT_GT(nearestGlyphDistance(text, enlarged(freeTypeGlyph('W', 12), 2), 20, 40), 60);
}

// The view line the program printed last, without "--view ".
std::string lastView(const std::string& out) {
    const std::size_t at = out.rfind("--view ");
    if (at == std::string::npos) return "";
    return out.substr(at + 7, out.find('\n', at) - at - 7);
}

TEST(FigureApp, VPrintsAViewThatTheViewOptionDrawsAgainToThePixelAndADoublePressReturnsThere) {
    const auto tables = [] { return AppHarness::Options().withTables(oneUser(), oneCheckout); };
    std::string view;
    AppHarness::Image found;
    {
        AppHarness app(tables().withArguments({"--select", "7"}));
        ASSERT_TRUE(app.startAndLoad()) << app.lastError();
        drag(app, 385, 600, 120, -60, AppHarness::Left);   // orbit: inside the circle round the centre
        drag(app, 700, 100, 0, 200, AppHarness::Left);     // roll: outside it
        drag(app, 385, 700, -60, 40, AppHarness::Middle);  // pan
        drag(app, 385, 800, 0, -150, AppHarness::Right);   // zoom
        found = app.steadyScreenshot();
        ASSERT_TRUE(found.valid()) << "the picture kept changing";
        ASSERT_TRUE(app.key("v"));
        ASSERT_TRUE(app.waitForStdout("--view ")) << app.stdoutText();
        view = lastView(app.stdoutText());
        EXPECT_EQ(app.steadyScreenshot().differingPixels(found), 0) << "v changes nothing on the screen";
        app.quitWithEscape();
    }
    ASSERT_NE(view.find("target="), std::string::npos) << view;
    EXPECT_EQ(view.find("position=0,0,"), std::string::npos) << "the camera has moved: " << view;

    const AppHarness::Image again = screenshotOf(tables(), {"--select", "7", "--view", view});
    EXPECT_EQ(again.differingPixels(found), 0) << "--view " << view;

    // Started there, moved away, and back with a double press.
    AppHarness app(tables().withArguments({"--select", "7", "--view", view}));
    ASSERT_TRUE(app.startAndLoad()) << app.lastError();
    const AppHarness::Image start = app.steadyScreenshot();
    EXPECT_EQ(start.differingPixels(found), 0);
    drag(app, 385, 600, -100, 30, AppHarness::Left);
    ASSERT_GT(app.steadyScreenshot().differingPixels(start), 100) << "the drag turned the view";
    EXPECT_EQ(doublePressUntilReset(app, start), 0);
    app.quitWithEscape();
}

}  // namespace
