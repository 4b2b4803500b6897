#include "FaultIn.h"

#include "ofHugePages.h"

#include <algorithm>
#include <thread>

namespace {

constexpr std::size_t leastShare = std::size_t(8) << 20;  // below that a thread costs more than it saves

// Runs step on `threads` shares of [data, data + bytes) at once (the calling thread among them).
void sharedOut(void* data, std::size_t bytes, unsigned threads, void (*step)(void*, std::size_t)) {
    const std::size_t shares = std::max<std::size_t>(1, std::min<std::size_t>(threads, bytes / leastShare));
    char* const begin = static_cast<char*>(data);
    const auto share = [&](std::size_t k) { return begin + bytes / shares * k; };
    std::vector<std::thread> helpers;
    for (std::size_t k = 1; k < shares; ++k) {
        helpers.emplace_back([&, k] { step(share(k), std::size_t((k + 1 == shares ? begin + bytes : share(k + 1)) - share(k))); });
    }
    step(begin, std::size_t((shares == 1 ? begin + bytes : share(1)) - begin));
    for (std::thread& helper : helpers) helper.join();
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
