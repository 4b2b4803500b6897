#include "FaultIn.h"

#include "ofHugePages.h"

#include <algorithm>
#include <thread>

void faultInOnThreads(void* data, std::size_t bytes, unsigned threads) {
    constexpr std::size_t leastShare = std::size_t(8) << 20;  // below that a thread costs more than it saves
    const std::size_t shares = std::max<std::size_t>(1, std::min<std::size_t>(threads, bytes / leastShare));
    char* const begin = static_cast<char*>(data);
    const auto share = [&](std::size_t k) { return begin + bytes / shares * k; };
    std::vector<std::thread> helpers;
    for (std::size_t k = 1; k < shares; ++k) {
        helpers.emplace_back([&, k] { ofFaultInPages(share(k), std::size_t((k + 1 == shares ? begin + bytes : share(k + 1)) - share(k))); });
    }
    ofFaultInPages(begin, std::size_t((shares == 1 ? begin + bytes : share(1)) - begin));
    for (std::thread& helper : helpers) helper.join();
}
