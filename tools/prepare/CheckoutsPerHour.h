// --checkouts-per-hour N: at most N checkouts of each day and hour, a uniform sample of that
// hour's checkouts (reservoir sampling, one per day and hour, each seeded from --seed and its
// day and hour, so the same seed and input keep the same checkouts on every machine).
#pragma once

#include "ReservoirSample.h"
#include "TimeParser.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CheckoutsPerHour {
public:
    CheckoutsPerHour(std::size_t perHour, uint64_t seed) : perHour(perHour), seed(seed) {}

    // Offers one checkout's table line.
    void offer(DayHour dayHour, std::string line);
    // The lines kept, in the order they were offered; empty afterwards.
    std::vector<std::string> take();
    int64_t leftOut() const { return offered - kept; }

private:
    using Numbered = std::pair<uint64_t, std::string>;  // offered as the n-th, and the line

    std::size_t perHour;
    uint64_t seed;
    uint64_t offered = 0;
    int64_t kept = 0;
    std::map<std::pair<int, int>, ReservoirSample<Numbered>> hours;
};
