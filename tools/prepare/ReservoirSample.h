// A uniform random sample of up to `capacity` items from a stream of unknown length, in one pass
// and with memory for `capacity` items (reservoir sampling: the i-th item, counting from 0,
// enters with probability capacity / (i + 1) in place of a member chosen uniformly). The same
// seed gives the same sample of the same stream on every platform.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

// A number in [0, bound), uniform, from `random`. The standard's distributions may differ
// between library versions; this does not, so a seed names one sample everywhere.
uint64_t drawBelow(std::mt19937_64& random, uint64_t bound);

template <class T>
class ReservoirSample {
public:
    ReservoirSample(std::size_t capacity, uint64_t seed) : capacity(capacity), random(seed) {}

    // Counts one more item of the stream. Returns where the caller stores it when it enters the
    // sample (the place may hold an earlier item, which then leaves it), or null when it does not.
    T* admit() {
        const uint64_t order = seen++;
        if (slots.size() < capacity) {
            slots.push_back(Slot{order, T{}});
            return &slots.back().item;
        }
        const uint64_t place = drawBelow(random, seen);
        if (place >= capacity) {
            return nullptr;
        }
        slots[std::size_t(place)].order = order;
        return &slots[std::size_t(place)].item;
    }

    // The items of the sample in stream order; the sample is empty afterwards.
    std::vector<T> take() {
        std::sort(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) { return a.order < b.order; });
        std::vector<T> items;
        items.reserve(slots.size());
        for (Slot& slot : slots) {
            items.push_back(std::move(slot.item));
        }
        slots.clear();
        return items;
    }

    uint64_t itemsSeen() const { return seen; }

private:
    struct Slot {
        uint64_t order;  // position in the stream
        T item;
    };
    std::size_t capacity;
    std::mt19937_64 random;
    uint64_t seen = 0;
    std::vector<Slot> slots;
};
