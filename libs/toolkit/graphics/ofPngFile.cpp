#include "ofPngFile.h"

#include "ofLog.h"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool fail(const std::string& path, const std::string& reason) {
    ofLogError("ofSavePng") << "couldn't write " << path << ": " << reason;
    return false;
}

}  // namespace

bool ofSavePng(const ofPixels& pixels, const std::string& path) {
    static const png_uint_32 formats[] = {PNG_FORMAT_GRAY, PNG_FORMAT_GA, PNG_FORMAT_RGB, PNG_FORMAT_RGBA};
    const int channels = pixels.getNumChannels();
    if (!pixels.isAllocated()) return fail(path, "no pixels");
    if (channels < 1 || channels > 4) return fail(path, std::to_string(channels) + " channels");

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(pixels.getWidth());
    image.height = png_uint_32(pixels.getHeight());
    image.format = formats[channels - 1];

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return fail(path, std::strerror(errno));
    const bool encoded = png_image_write_to_stdio(&image, file, 0, pixels.getPixels(), 0, nullptr) != 0;
    // Buffered bytes reach the disk only on the flush and the close: a full disk shows there.
    int error = 0;
    if (encoded && (std::fflush(file) != 0 || std::ferror(file))) error = errno != 0 ? errno : EIO;
    struct stat info {};
    const bool regularFile = fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
    if (std::fclose(file) != 0 && error == 0) error = errno;
    if (encoded && error == 0) return true;

    // Only a file of our own making: a device such as /dev/full stays.
    if (regularFile) std::remove(path.c_str());
    return fail(path, encoded ? std::strerror(error) : image.message);
}
