#include "PillarIndex.h"

#include <cmath>
#include <cstring>

PillarIndex::PillarIndex(const std::vector<Pillar>& pillars) {
    for (std::size_t i = 0; i < pillars.size(); ++i) {
        const ofVec3f& foot = pillars[i].position;
        // A NaN equals nothing, not even itself: such a pillar never matches.
        if (std::isnan(foot.x) || std::isnan(foot.z)) continue;
        byFoot[key(foot.x, foot.z)].push_back(i);
    }
}

const std::vector<std::size_t>& PillarIndex::at(float x, float z) const {
    static const std::vector<std::size_t> none;
    if (std::isnan(x) || std::isnan(z)) return none;
    const auto found = byFoot.find(key(x, z));
    return found == byFoot.end() ? none : found->second;
}

std::uint64_t PillarIndex::key(float x, float z) {
    // Adding 0 turns -0 into +0, so that equal floats have equal bits.
    const float values[2] = {x + 0.0f, z + 0.0f};
    std::uint64_t bits;
    std::memcpy(&bits, values, sizeof bits);
    return bits;
}
