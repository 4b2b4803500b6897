#include "HeadsUp.h"

#include <gtest/gtest.h>

TEST(HeadsUp, PillarListEndsTenPixelsAboveTheBottomOnAWholePixel) {
    struct Row { int windowHeight; float boxHeight; float y; } rows[] = {
        {1085, 30.5f, 1044},  // 1075 - 30.5 = 1044.5, truncated
        {1085, 0, 1075},      // empty list or unloaded font: an empty box
        {1085, 17.f, 1058},
        {100, 120.75f, -30},  // 90 - 120.75 = -30.75: truncated toward zero, not down
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.windowHeight << " " << row.boxHeight);
        EXPECT_EQ(row.y, hudPillarListY(row.windowHeight, ofRectangle(-1, -12, 80, row.boxHeight)));
    }
}
