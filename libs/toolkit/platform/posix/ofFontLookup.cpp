#include "ofFontLookup.h"

#include <fontconfig/fontconfig.h>  // Required for: FcFontList() over the installed fonts

#include <strings.h>  // Required for: strcasecmp()

namespace {
bool hasValue(FcPattern* font, const char* object, const std::string& name) {
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(font, object, i, &value) == FcResultMatch; ++i) {
        if (strcasecmp(reinterpret_cast<const char*>(value), name.c_str()) == 0) {
            return true;
        }
    }
    return false;
}
}  // namespace

std::string ofFindSystemFontPath(const std::string& name) {
    if (name.empty() || !FcInit()) {
        return "";
    }
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects =
        FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FULLNAME, FC_POSTSCRIPT_NAME, FC_FILE, FC_INDEX, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);

    // A full or PostScript name names one face; a family several, of which the regular
    // style is preferred, then the first face of a file, then the smallest path so that
    // the answer is stable.
    std::string bestPath;
    int bestRank = 4;
    for (int i = 0; fonts != nullptr && i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        FcChar8* file = nullptr;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
        int index = 0;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        int rank;
        if (hasValue(font, FC_FULLNAME, name) || hasValue(font, FC_POSTSCRIPT_NAME, name)) {
            rank = 0;
        } else if (hasValue(font, FC_FAMILY, name)) {
            rank = hasValue(font, FC_STYLE, "Regular") ? 1 : index == 0 ? 2 : 3;
        } else {
            continue;
        }
        std::string path = reinterpret_cast<const char*>(file);
        if (rank < bestRank || (rank == bestRank && path < bestPath)) {
            bestRank = rank;
            bestPath = path;
        }
    }
    if (fonts != nullptr) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return bestPath;
}
