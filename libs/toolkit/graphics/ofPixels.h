// 8-bit image buffers: width x height pixels, row by row from the top row, channels
// interleaved per pixel. The font assembles its glyph atlas in these before upload.
#pragma once

#include <cstddef>

class ofPixels {
public:
    ofPixels() = default;
    ofPixels(const ofPixels& other);  // copies the values into a new owned allocation
    ofPixels& operator=(const ofPixels& other);
    ~ofPixels();

    // Negative sizes, or the sizes already held, leave the buffer as it is. The new values
    // are not initialised. When the memory cannot be had, an error line is logged and the
    // buffer is left unallocated.
    void allocate(int w, int h, int channels);

    // Writes `value` into channel `channel` of every pixel.
    void set(int channel, unsigned char value);

    // Wraps the caller's values without copying; the caller keeps ownership and must keep
    // them alive while this buffer uses them.
    void setFromExternalPixels(unsigned char* data, int w, int h, int channels);

    // A new one-channel buffer with the values of one channel (index clamped to the range).
    ofPixels getChannel(int channel) const;
    // Writes the one-channel `source`, in order, into one channel (index clamped); `source`
    // must hold at least width x height values.
    void setChannel(int channel, const ofPixels& source);

    // Copies this buffer into `destination` with its top-left pixel at (x, y), cut at the
    // destination's right and bottom edges. False (nothing copied) when either buffer is
    // unallocated, the channel counts differ, or (x, y) lies past the destination.
    bool pasteInto(ofPixels& destination, int x, int y) const;

    void clear();

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    int getNumChannels() const { return channels; }
    bool isAllocated() const { return bAllocated; }
    unsigned char* getPixels() { return pixels; }
    const unsigned char* getPixels() const { return pixels; }
    // width x height x channels, in values
    std::size_t size() const {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
               static_cast<std::size_t>(channels);
    }

    unsigned char& operator[](std::size_t index) { return pixels[index]; }
    const unsigned char& operator[](std::size_t index) const { return pixels[index]; }

private:
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    int channels = 0;
    bool bAllocated = false;
    bool bOwnsPixels = false;
};
