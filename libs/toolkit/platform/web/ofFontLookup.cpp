#include "ofFontLookup.h"

// A page sees no installed fonts: only font files in its data folder load.
std::string ofFindSystemFontPath(const std::string& /*name*/) {
    return "";
}
