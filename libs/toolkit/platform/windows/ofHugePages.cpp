#include "ofHugePages.h"

#include <cstdlib>

void ofAdviseHugePages(void*, std::size_t) {}

// Plain malloc: the C runtime has no aligned allocation that std::free() may release.
char* ofAllocateLargeBuffer(std::size_t capacity) {
    return static_cast<char*>(std::malloc(capacity));
}

void ofFaultInPages(void*, std::size_t) {}

void ofGiveBackPages(void*, std::size_t) {}

void ofAllocateInLargeSteps() {}
