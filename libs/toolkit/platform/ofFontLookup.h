// Finding an installed font's file by name, for fonts that are not a file in the data folder.
// One source per operating system: fontconfig's list (platform/posix), the registry's names of
// the files in the fonts folder (platform/windows, where a family name finds its regular face
// and the full name any other).
#pragma once

#include <string>

// The file of the installed font whose family, full name or PostScript name equals `name`
// (ignoring case), or "" when no installed font has that name. The system's nearest
// substitute is deliberately not taken: asking for a missing font finds nothing.
std::string ofFindSystemFontPath(const std::string& name);
