#include "ofExecutablePath.h"

#include <unistd.h>  // Required for: chdir()

// A page's program has no file of its own: it is said to live where a build tree keeps it, so
// that its data folder (three folders up, then data/) is /satellites/data, where the page puts
// the sample tables and the font.
bool ofGetExecutablePath(std::string& path) {
    path = "/satellites/build/bin/release/satellites";
    return true;
}

bool ofChangeWorkingDirectory(const std::string& folder) {
    return chdir(folder.c_str()) == 0;
}

// The page's console takes whole lines only.
bool ofStderrIsTerminal() {
    return false;
}
