/*
 * Holds a block of 8-bit values, row by row with the channels interleaved, that is either owned or
 * borrowed from a caller. The ownership flag decides whether clear() frees the memory, and
 * allocation, assignment, borrowing and destruction all go through clear() before the old block is
 * let go. Copies are deep.
 */
#include "ofPixels.h"

#include "ofLog.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {
// Pulls an index into range: with 4 channels, -1 becomes 0 and 9 becomes 3. Callers rule out a
// channel count of zero first.
int clampChannel(int channel, int channels) {
    return std::max(0, std::min(channel, channels - 1));
}
}  // namespace

ofPixels::ofPixels(const ofPixels& other) {
    *this = other;
}

// The copy owns its memory even when the source only borrows. Self-assignment has to leave early,
// because clear() would destroy the data about to be copied.
ofPixels& ofPixels::operator=(const ofPixels& other) {
    if (this == &other) {
        return *this;
    }
    clear();
    if (other.bAllocated) {
        allocate(other.width, other.height, other.channels);
        if (bAllocated && size() > 0) {
            std::memcpy(pixels, other.pixels, size());
        }
    }
    return *this;
}

ofPixels::~ofPixels() {
    clear();
}

// Negative sizes leave the object as it was. A matching shape keeps the present block and its
// contents; otherwise the old block is released and the new values are uninitialised.
void ofPixels::allocate(int w, int h, int numChannels) {
    if (w < 0 || h < 0 || numChannels < 0) {
        return;
    }
    if (bAllocated && w == width && h == height && numChannels == channels) {
        return;
    }
    clear();
    // size_t: a 16384 x 16384 RGBA atlas would overflow an int product.
    const size_t values = static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(numChannels);
    // Sizes come from font files: one that asks for more than the machine has is the file's
    // fault and must not end the program.
    pixels = new (std::nothrow) unsigned char[values];
    if (pixels == nullptr) {
        ofLogError("ofPixels") << "allocate(): cannot allocate " << w << " x " << h << " x "
                               << numChannels << " values";
        // clear() has already run, so a failed allocation leaves an empty, unallocated object.
        return;
    }
    width = w;
    height = h;
    channels = numChannels;
    bAllocated = true;
    bOwnsPixels = true;
}

// An out-of-range channel is ignored here, not clamped. Channel 3 of 4 writes indices 3, 7, 11 and
// so on.
void ofPixels::set(int channel, unsigned char value) {
    if (!bAllocated || channel < 0 || channel >= channels) {
        return;
    }
    size_t total = static_cast<size_t>(width) * height * channels;
    for (size_t i = static_cast<size_t>(channel); i < total; i += static_cast<size_t>(channels)) {
        pixels[i] = value;
    }
}

// Nothing is copied: the caller keeps ownership and must keep the data alive while this object
// uses it.
void ofPixels::setFromExternalPixels(unsigned char* data, int w, int h, int numChannels) {
    clear();
    pixels = data;
    width = w;
    height = h;
    channels = numChannels;
    bAllocated = true;
    bOwnsPixels = false;
}

ofPixels ofPixels::getChannel(int channel) const {
    ofPixels result;
    if (!bAllocated || channels <= 0) {
        return result;
    }
    channel = clampChannel(channel, channels);
    result.allocate(width, height, 1);
    size_t count = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < count; ++i) {
        // Pixel 3 of a 4-channel image, channel 2, is read from index 3 * 4 + 2 = 14.
        result.pixels[i] = pixels[i * channels + channel];
    }
    return result;
}

void ofPixels::setChannel(int channel, const ofPixels& source) {
    if (!bAllocated || !source.bAllocated || channels <= 0) {
        return;
    }
    channel = clampChannel(channel, channels);
    size_t count = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < count; ++i) {
        pixels[i * channels + channel] = source.pixels[i];
    }
}

// Clips at the right and bottom edges and returns true even if only part fits. Mismatched channel
// counts or a start outside the destination return false with nothing written.
bool ofPixels::pasteInto(ofPixels& destination, int x, int y) const {
    if (!bAllocated || !destination.bAllocated || channels != destination.channels ||
        x >= destination.width || y >= destination.height || x < 0 || y < 0) {
        return false;
    }
    // A 10-wide image pasted at x = 250 into a 256-wide one copies 6 columns.
    int copyWidth = std::min(width, destination.width - x);
    int copyRows = std::min(height, destination.height - y);
    size_t rowBytes = static_cast<size_t>(copyWidth) * channels;
    for (int row = 0; row < copyRows; ++row) {
        const unsigned char* from = pixels + static_cast<size_t>(row) * width * channels;
        unsigned char* to = destination.pixels +
                            (static_cast<size_t>(y + row) * destination.width + x) * channels;
        std::memcpy(to, from, rowBytes);
    }
    return true;
}

// Resetting the pointer and the flag makes a second call harmless.
void ofPixels::clear() {
    if (bOwnsPixels) {
        delete[] pixels;
    }
    pixels = nullptr;
    width = 0;
    height = 0;
    channels = 0;
    bAllocated = false;
    bOwnsPixels = false;
}
