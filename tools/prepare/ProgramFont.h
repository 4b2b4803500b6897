// The font the program shows all its text in. The program reads it from its data folder and
// shows no text at all without it, so a folder of converted tables gets a copy of the one the
// built or installed program uses.
#pragma once

#include "AtomicTable.h"

#include <string>

extern const char* const programFontName;  // "courier_new.ttf"

// The font file the program beside this converter uses: in a build tree data/ three folders up
// (as the program finds it), in an installed system the shared data folder. Empty when neither
// holds it.
std::string programFontPath();

// When `folder` holds no font, writes a copy of the program's into `font` (to be committed with
// the tables) and says so in `said`; where there is none to copy, `said` warns. False with
// `error` set when the copy cannot be made.
bool stageProgramFont(const std::string& folder, AtomicTable& font, bool& staged, std::string& said,
                      std::string& error);
