#include "FaultIn.h"

#include "ParallelTasks.h"

#include "ofHugePages.h"

#include <algorithm>

namespace {

constexpr std::size_t leastShare = std::size_t(8) << 20;  // below that a thread costs more than it saves

// Runs step on `threads` shares of [data, data + bytes) at once (the calling thread among them).
void sharedOut(void* data, std::size_t bytes, unsigned threads, void (*step)(void*, std::size_t)) {
    const std::size_t shares = std::max<std::size_t>(1, std::min<std::size_t>(threads, bytes / leastShare));
    char* const begin = static_cast<char*>(data);
    const auto share = [&](std::size_t k) { return k == shares ? begin + bytes : begin + bytes / shares * k; };
    runTasks(shares, unsigned(shares), [&](std::size_t k) { step(share(k), std::size_t(share(k + 1) - share(k))); });
}

}  // namespace

void faultInOnThreads(void* data, std::size_t bytes, unsigned threads) {
    sharedOut(data, bytes, threads, ofFaultInPages);
}

void giveBackOnThreads(void* data, std::size_t bytes, unsigned threads) {
    // On one thread this would only do what the end does anyway.
    if (threads < 2 || bytes < 2 * leastShare) return;
    sharedOut(data, bytes, threads, ofGiveBackPages);
}
