// Writing an ofPixels to a PNG file (libpng).
#pragma once

#include "ofPixels.h"

#include <string>

// Where the rows of pixels start: the top one as images are kept, or the bottom one as OpenGL
// reads them back.
enum class ofRowOrder { TopFirst, BottomFirst };

// Writes `pixels` (1 channel: grey, 2: grey and alpha, 3: RGB, 4: RGBA; 8 bits each) to `path`
// as it is given (no data-folder lookup), upright whatever the order of `rows`. A file is written
// beside `path` and renamed over it when complete, so a file it replaces stays as it was when
// the write fails; a device (or other file that is not a regular one) is written in place. False,
// after an error line naming the file and the reason, when the pixels are unallocated or have
// another channel count, or the file cannot be written; nothing written is then left behind.
bool ofSavePng(const ofPixels& pixels, const std::string& path, ofRowOrder rows = ofRowOrder::TopFirst);
