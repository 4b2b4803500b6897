// ofColor conversions (8-bit truncation, HSB) and ofRectangle's strict inside test.
#include "ofColor.h"
#include "ofRectangle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
// Expected channels are plain ints, compared with channels cast to int, so a failed check prints
// numbers instead of characters.
struct HsbCase {
    const char* name;
    float h, s, v, a;
    int r, g, b, alpha;
};
}  // namespace

// Hue runs from 0 to 255 over six sectors of 42.5 each. Hue 100 gives 100 / 42.5 = 2.353: sector
// 2, full green, with blue at 0.353 * 255 = 90. Hue 297.5 gives 7, which no sector covers, so the
// colour stays white, as it does for a negative hue, where the given alpha still applies.
TEST(ofColor, FromHsbTable) {
    const HsbCase cases[] = {
        {"pink: float rounding gives 154, not 155", 0, 100, 255, 255, 255, 154, 154, 255},
        {"green sector 2", 100, 255, 255, 255, 0, 255, 90, 255},
        {"no saturation is grey", 50, 0, 128, 255, 128, 128, 128, 255},
        {"no brightness is black", 170, 255, 0, 77, 0, 0, 0, 77},
        {"hue 255 is red again", 255, 255, 255, 255, 255, 0, 0, 255},
        {"negative hue keeps the defaults", -10, 255, 255, 128, 255, 255, 255, 128},
        {"hue 297.5 is past the last sector", 297.5f, 255, 255, 255, 255, 255, 255, 255},
        {"saturation and brightness clamp", 0, 400, 300, 255, 255, 0, 0, 255},
    };
    for (const HsbCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ofColor col = ofColor::fromHsb(c.h, c.s, c.v, c.a);
        EXPECT_EQ(int(col.r), c.r);
        EXPECT_EQ(int(col.g), c.g);
        EXPECT_EQ(int(col.b), c.b);
        EXPECT_EQ(int(col.a), c.alpha);
    }
}

TEST(ofColor, ChannelsTruncateToLowEightBits) {
    // 300 is 256 + 44, so 44 is left in eight bits.
    const ofColor c(300, 0, 0, 255);
    EXPECT_EQ(int(c.r), 44);
    // The fraction is dropped before the low eight bits are taken: 255.99 gives 255, not a rounded
    // 256 that would wrap to 0.
    const ofColor t(12.9f, 255.99f, -1, 256);
    EXPECT_EQ(int(t.r), 12);
    EXPECT_EQ(int(t.g), 255);
    EXPECT_EQ(int(t.b), 255);  // -1 in eight bits
    EXPECT_EQ(int(t.a), 0);
    const ofColor gray(200, 128);
    EXPECT_EQ(gray, ofColor(200, 200, 200, 128));
    EXPECT_EQ(gray[3], 128);
    EXPECT_EQ(gray[9], gray.r);  // any other index reads r
    EXPECT_NE(gray, ofColor(200, 200, 200, 127));
    EXPECT_EQ(ofColor(), ofColor(255, 255, 255, 255));
}

// C++ leaves the conversion of such floats to an integer type undefined, so the result has to be
// settled before any cast. 2^63 is the first value too large for a signed 64-bit integer.
TEST(ofColor, ValuesBeyondAnyIntegerAndNaNGiveZero) {
    // Floats this large are whole multiples of 256, so their low 8 bits are 0; NaN has no value.
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        float value;
    } rows[] = {
        {"2^63", 9.2233720e18f}, {"1e19", 1e19f}, {"1e30", 1e30f}, {"max", std::numeric_limits<float>::max()},
        {"infinity", inf},        {"-1e30", -1e30f}, {"-infinity", -inf}, {"NaN", std::nanf("")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ofColor c(row.value, row.value, row.value, row.value);
        EXPECT_EQ(c, ofColor(0, 0, 0, 0));
    }
    // Just inside the range the low 8 bits still count: 2^40 + 300 is not a float, 2^24 + 300 is.
    EXPECT_EQ(int(ofColor(16777516.0f, 0, 0).r), 44);
}

TEST(ofRectangle, InsideIsStrictOnEveryEdge) {
    const ofRectangle r(0, 0, 10, 10);
    struct Point {
        float x, y;
        bool inside;
    } points[] = {{5, 5, true}, {0, 5, false}, {10, 5, false}, {5, 0, false}, {5, 10, false}, {9.99f, 0.01f, true}};
    for (const Point& p : points) EXPECT_EQ(r.inside(p.x, p.y), p.inside) << p.x << "," << p.y;
    // Negative sizes span the other way.
    EXPECT_TRUE(ofRectangle(10, 10, -10, -10).inside(5, 5));
    // The rectangle spans 0 to 10 on both axes, so x = 10 is on its edge and counts as outside.
    EXPECT_FALSE(ofRectangle(10, 10, -10, -10).inside(10, 5));
}
