// The checkouts by the foot of their pillar: which pillars stand at a satellite's day and hour,
// found without passing over every pillar.
#pragma once

#include "Pillar.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class PillarIndex {
public:
    explicit PillarIndex(const std::vector<Pillar>& pillars);

    // The indices of the pillars whose foot has exactly this x and z (the float equality of the
    // scene's test: 0 and -0 are one key), in table order.
    const std::vector<std::size_t>& at(float x, float z) const;

private:
    static std::uint64_t key(float x, float z);
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> byFoot;
};
