/*
 * Keeps a limited random sample of lines for each day and hour. offer() numbers the lines across
 * all hours and lets that hour's reservoir admit or refuse each one; take() merges the reservoirs
 * and sorts by number, which restores the input order.
 */
#include "CheckoutsPerHour.h"

#include <algorithm>

namespace {

// SplitMix64's finaliser: hours whose keys differ in one bit draw unrelated samples.
uint64_t mixed(uint64_t value) {
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ull;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebull;
    return value ^ (value >> 31);
}

}  // namespace

void CheckoutsPerHour::offer(DayHour dayHour, std::string line) {
    const std::pair<int, int> key{dayHour.day, dayHour.hour};
    auto it = hours.find(key);
    if (it == hours.end()) {
        const uint64_t hourKey = (uint64_t(uint32_t(dayHour.day)) << 32) | uint32_t(dayHour.hour);
        // The hour is mixed before the seed is added in, so each reservoir's random sequence
        // depends on both.
        it = hours.emplace(key, ReservoirSample<Numbered>(perHour, mixed(seed ^ mixed(hourKey)))).first;
    }
    // A null place means the line was refused; it still counts in `offered`.
    if (Numbered* place = it->second.admit()) {
        *place = Numbered{offered, std::move(line)};
    }
    ++offered;
}

std::vector<std::string> CheckoutsPerHour::take() {
    std::vector<Numbered> all;
    for (auto& [key, sample] : hours) {
        std::vector<Numbered> lines = sample.take();
        std::move(lines.begin(), lines.end(), std::back_inserter(all));
    }
    hours.clear();
    std::sort(all.begin(), all.end(), [](const Numbered& a, const Numbered& b) { return a.first < b.first; });
    std::vector<std::string> lines;
    lines.reserve(all.size());
    for (Numbered& entry : all) {
        lines.push_back(std::move(entry.second));
    }
    kept = int64_t(lines.size());
    return lines;
}
