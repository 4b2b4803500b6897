/*
 * Blocks the caller, repeating frame until it returns false, then runs end once.
 */
#include "ofFrameLoop.h"

void ofRunFrameLoop(std::function<bool()> frame, std::function<int()> end) {
    while (frame()) {
    }
    end();
}
