// Writing pixels as PNG, read back with libpng's own reader.
#include "ofPngFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The file decoded to 8-bit values with `channels` per pixel; empty when libpng cannot read it.
std::vector<unsigned char> decode(const std::string& path, int channels, int& width, int& height) {
    static const png_uint_32 formats[] = {PNG_FORMAT_GRAY, PNG_FORMAT_GA, PNG_FORMAT_RGB, PNG_FORMAT_RGBA};
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = formats[channels - 1];
    std::vector<unsigned char> values(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, values.data(), 0, nullptr)) return {};
    width = int(image.width);
    height = int(image.height);
    return values;
}

TEST(ofSavePng, EveryChannelCountComesBackValueForValue) {
    TempFolder folder;
    for (int channels = 1; channels <= 4; ++channels) {
        SCOPED_TRACE(channels);
        ofPixels pixels;
        pixels.allocate(7, 3, channels);  // odd width: rows are not padded
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 37 + channels);
        const std::string path = folder.file("p" + std::to_string(channels) + ".png");
        ASSERT_TRUE(ofSavePng(pixels, path));
        int width = 0, height = 0;
        const std::vector<unsigned char> values = decode(path, channels, width, height);
        EXPECT_EQ(width, 7);
        EXPECT_EQ(height, 3);
        EXPECT_EQ(values, std::vector<unsigned char>(pixels.getPixels(), pixels.getPixels() + pixels.size()));
    }
}

// A write that fails part-way (here the file size limit) leaves the file it would replace.
TEST(ofSavePng, AFailedWriteKeepsTheFileItWouldReplace) {
    TempFolder folder;
    const std::string path = folder.write("shot.png", "the old picture\n");
    ofPixels noise;
    noise.allocate(256, 256, 3);
    uint32_t state = 1;
    for (std::size_t i = 0; i < noise.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        noise[i] = static_cast<unsigned char>(state >> 24);  // does not compress below the limit
    }
    rlimit before {};
    getrlimit(RLIMIT_FSIZE, &before);
    const rlimit small{4096, before.rlim_max};
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    testing::internal::CaptureStderr();
    const bool saved = ofSavePng(noise, path);
    const std::string said = testing::internal::GetCapturedStderr();
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_NE(said.find("couldn't write " + path), std::string::npos) << said;
    EXPECT_EQ(folder.read("shot.png"), "the old picture\n");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"shot.png"});

    ASSERT_TRUE(ofSavePng(noise, path));
    int width = 0, height = 0;
    EXPECT_EQ(decode(path, 3, width, height), std::vector<unsigned char>(noise.getPixels(), noise.getPixels() + noise.size()));
    EXPECT_EQ(folder.names(), std::vector<std::string>{"shot.png"});
}

// Rows as OpenGL reads them, the bottom one first, are written upright.
TEST(ofSavePng, RowsBottomFirstAreWrittenUpright) {
    TempFolder folder;
    ofPixels pixels;
    pixels.allocate(3, 2, 1);
    const unsigned char bottomFirst[] = {1, 2, 3, 4, 5, 6};
    std::copy(std::begin(bottomFirst), std::end(bottomFirst), pixels.getPixels());
    ASSERT_TRUE(ofSavePng(pixels, folder.file("p.png"), ofRowOrder::BottomFirst));
    int width = 0, height = 0;
    EXPECT_EQ(decode(folder.file("p.png"), 1, width, height), (std::vector<unsigned char>{4, 5, 6, 1, 2, 3}));
}

TEST(ofSavePng, AFileThatCannotBeWrittenIsAnErrorNamingItAndItsReason) {
    TempFolder folder;
    ofPixels rgb;
    rgb.allocate(2, 2, 3);
    rgb.set(0, 1);
    rgb.set(1, 2);
    rgb.set(2, 3);
    ofPixels fiveChannels;
    fiveChannels.allocate(2, 2, 5);
    // A full disk, through a link of the test's own, so that a faulty clean-up removes the link
    // and not the device.
    const std::string full = folder.file("full.png");
    ASSERT_EQ(symlink("/dev/full", full.c_str()), 0);
    const struct {
        const char* name;
        const ofPixels& pixels;
        std::string path, reason;
    } cases[] = {
        {"missing folder", rgb, folder.file("none/x.png"), "No such file or directory"},
        {"a folder", rgb, folder.path, "Is a directory"},
        {"a full disk", rgb, full, "No space left on device"},
        {"no pixels", ofPixels(), folder.file("empty.png"), "no pixels"},
        {"five channels", fiveChannels, folder.file("five.png"), "5 channels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ofSavePng(c.pixels, c.path));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "[ error ] ofSavePng: couldn't write " + c.path + ": " + c.reason + "\n");
    }
    // Nothing is left behind, and what is not a file of its own (the device) is not removed.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"full.png"});
    struct stat info {};
    ASSERT_EQ(stat(full.c_str(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

}  // namespace
