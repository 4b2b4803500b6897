#include "ReservoirSample.h"

#include <limits>

uint64_t drawBelow(std::mt19937_64& random, uint64_t bound) {
    // Below `limit` every remainder occurs equally often; draws at or above it are redrawn.
    const uint64_t largest = std::numeric_limits<uint64_t>::max();
    const uint64_t limit = largest - largest % bound;
    uint64_t draw = random();
    while (draw >= limit) {
        draw = random();
    }
    return draw % bound;
}
