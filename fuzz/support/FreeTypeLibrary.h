// The fuzz targets' own FreeType library handle, apart from the one the font code keeps, so that
// their oracles open and render faces without going through the code they check.
#pragma once

#include "FuzzCheck.h"

#include <ft2build.h>
#include FT_FREETYPE_H

inline FT_Library oracleFreeType() {
    static const FT_Library library = [] {
        FT_Library created = nullptr;
        FUZZ_CHECK(FT_Init_FreeType(&created) == 0, "FreeType does not start");
        return created;
    }();
    return library;
}
