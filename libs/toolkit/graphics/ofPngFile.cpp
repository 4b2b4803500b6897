/*
 * Rejects pixels it can't encode, then takes one of two routes: a path that is neither a folder
 * nor a regular file is written directly, anything else through a temporary file that takes the
 * target's place at the end. Both routes hand their open stream to encodeAndClose, which closes it
 * whatever happens, and turn its result code into the logged reason.
 */
#include "ofPngFile.h"

#include "ofLog.h"
#include "ofOpenForReading.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool fail(const std::string& path, const std::string& reason) {
    ofLogError("ofSavePng") << "couldn't write " << path << ": " << reason;
    return false;
}

// Encodes `image` into `file` and closes it; 0 or the errno of what failed, -1 when libpng
// failed (image.message says why). Buffered bytes reach the file only on the flush and the
// close: a full disk shows there.
int encodeAndClose(png_image& image, std::FILE* file, const ofPixels& pixels, ofRowOrder rows, bool sync) {
    // Counted in channel values, one byte each: 100 RGB pixels give 300. A negative stride tells
    // libpng the buffer is bottom-up; the pointer stays at its start.
    const png_int_32 stride = png_int_32(pixels.getWidth() * pixels.getNumChannels());
    const bool encoded = png_image_write_to_stdio(&image, file, 0, pixels.getPixels(),
                                                  rows == ofRowOrder::BottomFirst ? -stride : stride, nullptr) != 0;
    int error = 0;
    // The flush must precede the sync, which can't reach bytes still in stdio's buffer.
    if (encoded && (std::fflush(file) != 0 || std::ferror(file) || (sync && !ofSyncFile(fileno(file))))) {
        // EIO covers an errno of 0, which would pass for success.
        error = errno != 0 ? errno : EIO;
    }
    if (std::fclose(file) != 0 && error == 0) error = errno;
    return encoded ? error : -1;
}

}  // namespace

bool ofSavePng(const ofPixels& pixels, const std::string& path, ofRowOrder rows) {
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

    struct stat info {};
    const bool exists = stat(path.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) return fail(path, std::strerror(EISDIR));
    // A rename would put a regular file in place of the device itself.
    if (exists && !S_ISREG(info.st_mode)) {
        std::FILE* device = std::fopen(path.c_str(), "wb");
        if (device == nullptr) return fail(path, std::strerror(errno));
        const int error = encodeAndClose(image, device, pixels, rows, false);
        return error == 0 || fail(path, error < 0 ? image.message : std::strerror(error));
    }

    // Beside the file a link names, so that the rename replaces that file and keeps the link.
    std::string target = path;
    if (exists) target = ofLinkTarget(path);
    const std::size_t slash = target.find_last_of(ofPathSeparators);
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // "out/a.png" gives "out/.a.png.partial-XXXXXX"; the same folder keeps the rename within one
    // filesystem. mkstemp overwrites the X's in place, so `aside` then holds the real name.
    std::string aside = folder + "." + name + ".partial-XXXXXX";
    const int fd = mkstemp(aside.data());
    if (fd < 0) return fail(path, std::strerror(errno));
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        // Saved first, as close and unlink may change errno.
        const int error = errno;
        close(fd);
        unlink(aside.c_str());
        return fail(path, std::strerror(error));
    }
    // A failure here is only remembered: encodeAndClose must still run to close the file.
    int error = ofGiveReplacedMode(fd, exists ? &info : nullptr) ? 0 : errno;
    const int written = encodeAndClose(image, file, pixels, rows, true);
    if (error == 0) error = written;
    if (error == 0 && !ofReplaceFile(aside, target)) error = errno;
    if (error == 0) return true;
    unlink(aside.c_str());
    return fail(path, error < 0 ? image.message : std::strerror(error));
}
