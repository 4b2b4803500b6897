// The fuzz targets' own FreeType library handle, apart from the one the font code keeps, so that
// their oracles open and render faces without going through the code they check.
#pragma once

#include "FuzzCheck.h"
#include "Latin9Table.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <cstdint>
#include <string>

inline FT_Library oracleFreeType() {
    static const FT_Library library = [] {
        FT_Library created = nullptr;
        FUZZ_CHECK(FT_Init_FreeType(&created) == 0, "FreeType does not start");
        return created;
    }();
    return library;
}

// The characters a font loads: printable ASCII, or with the full set all of Latin-9 from 33 on.
inline int characterCount(bool fullCharacterSet) {
    return fullCharacterSet ? 223 : 95;
}

// A face of the oracle's library at `size` points and 72 dpi, as the font code asks for it;
// closed when it goes. A face that FreeType cannot open is null.
class OracleFace {
public:
    OracleFace(const std::string& path, int size) {
        sizeOpened(FT_New_Face(oracleFreeType(), path.c_str(), 0, &face), size);
    }
    // The bytes must outlive the face.
    OracleFace(const std::uint8_t* bytes, std::size_t length, int size) {
        sizeOpened(FT_New_Memory_Face(oracleFreeType(), bytes, FT_Long(length), 0, &face), size);
    }
    ~OracleFace() {
        if (face != nullptr) FT_Done_Face(face);
    }
    OracleFace(const OracleFace&) = delete;
    OracleFace& operator=(const OracleFace&) = delete;

    explicit operator bool() const { return face != nullptr; }
    FT_Face operator->() const { return face; }
    FT_Face get() const { return face; }

    // The glyph of the font's table position `position` (byte position + 33 in Latin-9).
    FT_UInt glyphIndexAt(int position) const {
        return FT_Get_Char_Index(face, latin9::codePointOf(static_cast<unsigned char>(position + 33)));
    }

private:
    void sizeOpened(FT_Error opening, int size) {
        if (opening != 0) {
            face = nullptr;
            return;
        }
        FT_Set_Char_Size(face, FT_F26Dot6(size) * 64, FT_F26Dot6(size) * 64, 72, 72);
    }

    FT_Face face = nullptr;
};
