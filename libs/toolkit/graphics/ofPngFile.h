// Writing an ofPixels to a PNG file (libpng).
#pragma once

#include "ofPixels.h"

#include <string>

// Writes `pixels` (1 channel: grey, 2: grey and alpha, 3: RGB, 4: RGBA; 8 bits each) to `path`
// as it is given (no data-folder lookup), replacing the file. False, after an error line naming
// the file and the reason, when the pixels are unallocated or have another channel count, or the
// file cannot be written; a partly written regular file is then removed.
bool ofSavePng(const ofPixels& pixels, const std::string& path);
