#include "ofPixels.h"

#include <cstddef>
#include <string>

#include <gtest/gtest.h>

namespace {
// A w x h one-channel... n-channel buffer whose value at (x, y, c) is base + y * 16 + x * 4 + c.
ofPixels patterned(int w, int h, int channels, int base = 0) {
    ofPixels p;
    p.allocate(w, h, channels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c)
                p[(y * w + x) * channels + c] = static_cast<unsigned char>(base + y * 16 + x * 4 + c);
    return p;
}
}  // namespace

TEST(ofPixels, AllocateKeepsBufferForSameSizesAndIgnoresNegative) {
    ofPixels p;
    EXPECT_FALSE(p.isAllocated());
    p.allocate(3, 2, 2);
    ASSERT_TRUE(p.isAllocated());
    unsigned char* first = p.getPixels();
    p.allocate(3, 2, 2);
    EXPECT_EQ(first, p.getPixels());
    p.allocate(-1, 4, 2);
    EXPECT_EQ(3, p.getWidth());
    EXPECT_EQ(2, p.getHeight());
    p.allocate(4, 4, 4);
    EXPECT_EQ(64u, p.size());
}

TEST(ofPixels, SetWritesOneChannelOfEveryPixel) {
    ofPixels p;
    p.allocate(3, 2, 2);
    p.set(0, 255);
    p.set(1, 7);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(255, p[i * 2]);
        EXPECT_EQ(7, p[i * 2 + 1]);
    }
}

TEST(ofPixels, CopyOwnsItsValuesAndExternalPixelsAreNotCopied) {
    unsigned char data[4] = {1, 2, 3, 4};
    ofPixels wrapped;
    wrapped.setFromExternalPixels(data, 2, 2, 1);
    EXPECT_EQ(data, wrapped.getPixels());
    ofPixels copy = wrapped;
    EXPECT_NE(data, copy.getPixels());
    data[0] = 9;
    EXPECT_EQ(9, wrapped[0]);
    EXPECT_EQ(1, copy[0]);
    wrapped.clear();  // must not free the caller's array
    EXPECT_EQ(9, data[0]);
    EXPECT_FALSE(wrapped.isAllocated());
}

TEST(ofPixels, GetAndSetChannelClampTheIndex) {
    ofPixels two = patterned(3, 2, 2);
    ofPixels ch = two.getChannel(5);  // clamped to channel 1
    ASSERT_EQ(1, ch.getNumChannels());
    ASSERT_EQ(6u, ch.size());
    for (int i = 0; i < 6; ++i) EXPECT_EQ(two[i * 2 + 1], ch[i]);
    EXPECT_EQ(two[0], two.getChannel(-3)[0]);

    ofPixels four;
    four.allocate(3, 2, 4);
    four.set(0, 0); four.set(1, 0); four.set(2, 0); four.set(3, 0);
    four.setChannel(9, ch);  // clamped to channel 3
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(ch[i], four[i * 4 + 3]);
        EXPECT_EQ(0, four[i * 4 + 2]);
    }
}

TEST(ofPixels, PasteIntoPlacesAndCutsAtTheEdges) {
    ofPixels src = patterned(3, 3, 2, 100);
    ofPixels dst;
    dst.allocate(5, 4, 2);
    dst.set(0, 0);
    dst.set(1, 0);

    ASSERT_TRUE(src.pasteInto(dst, 3, 2));  // only a 2 x 2 corner fits
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            for (int c = 0; c < 2; ++c) {
                SCOPED_TRACE(testing::Message() << x << "," << y << "," << c);
                int expected = (x >= 3 && y >= 2) ? 100 + (y - 2) * 16 + (x - 3) * 4 + c : 0;
                EXPECT_EQ(expected, dst[(y * 5 + x) * 2 + c]);
            }
        }
    }
}

TEST(ofPixels, PasteIntoRefusesBuffersThatCannotCombine) {
    ofPixels src = patterned(2, 2, 2);
    ofPixels dst;
    dst.allocate(4, 4, 2);
    dst.set(0, 0);
    dst.set(1, 0);
    ofPixels wrongChannels = patterned(4, 4, 4);
    ofPixels unallocated;
    struct Row { const char* name; bool ok; } rows[] = {
        {"x at width", src.pasteInto(dst, 4, 0)},
        {"y at height", src.pasteInto(dst, 0, 4)},
        {"channel counts differ", src.pasteInto(wrongChannels, 0, 0)},
        {"source unallocated", unallocated.pasteInto(dst, 0, 0)},
        {"destination unallocated", src.pasteInto(unallocated, 0, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(row.ok);
    }
    for (std::size_t i = 0; i < dst.size(); ++i) EXPECT_EQ(0, dst[int(i)]);
}

// A glyph of 50,000 x 50,000 pixels is what a raster overflow leaves behind: its value count
// is past the int range and must still come out right.
TEST(ofPixels, SizeCountsPastTheIntRange) {
    unsigned char stand_in = 0;
    ofPixels p;
    p.setFromExternalPixels(&stand_in, 50000, 50000, 4);
    EXPECT_EQ(std::size_t(10000000000ull), std::size_t(p.size()));
}

// Sizes come from font files; a size no machine can hold is an error line, not an abort.
TEST(ofPixels, AllocationBeyondMemoryLogsAndLeavesItUnallocated) {
    ofPixels p;
    p.allocate(2, 2, 1);
    testing::internal::CaptureStderr();
    p.allocate(1 << 20, 1 << 20, 4);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(p.isAllocated());
    EXPECT_EQ(nullptr, p.getPixels());
    EXPECT_EQ(0, p.getWidth());
    // (A sanitized build's allocator adds a warning line of its own.)
    EXPECT_NE(std::string::npos, err.find("[ error ] ofPixels: allocate(): cannot allocate 1048576 x 1048576 x 4 values\n"))
        << err;
}
