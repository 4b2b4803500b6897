#include "TextStore.h"

#include "ofHugePages.h"

#include <algorithm>
#include <cstring>
#include <functional>

std::string_view TextStore::add(std::string_view text) {
    // An empty text takes a byte too, so that every text has a place of its own in the order.
    const std::size_t room = std::max<std::size_t>(text.size(), 1);
    while (current < blocks.size() && blocks[current].size - used < room) {
        ++current;
        used = 0;
    }
    if (current == blocks.size()) {
        const std::size_t size = std::max(blockBytes, room);
        const std::size_t before = blocks.empty() ? 0 : blocks.back().sequence + blocks.back().size;
        // Not value-initialised: every byte handed out is written first.
        blocks.push_back(Block{std::unique_ptr<char[]>(new char[size]), size, before});
        if (wholeLog) {
            ofAdviseHugePages(blocks.back().data.get(), size);
        }
        used = 0;
    }
    char* at = blocks[current].data.get() + used;
    std::memcpy(at, text.data(), text.size());
    used += room;
    return {at, text.size()};
}

std::size_t TextStore::sequence(const char* text) const {
    if (byAddress.size() != blocks.size()) {
        byAddress.clear();
        for (const Block& block : blocks) {
            byAddress.push_back(&block);
        }
        std::sort(byAddress.begin(), byAddress.end(), [](const Block* a, const Block* b) {
            return std::less<const char*>()(a->data.get(), b->data.get());
        });
    }
    // The last block starting at or before `text`.
    const auto after = std::upper_bound(byAddress.begin(), byAddress.end(), text, [](const char* t, const Block* b) {
        return std::less<const char*>()(t, b->data.get());
    });
    const Block& block = **(after - 1);
    return block.sequence + std::size_t(text - block.data.get());
}

void TextStore::clear() {
    current = 0;
    used = 0;
}

std::size_t TextStore::capacity() const {
    std::size_t total = 0;
    for (const Block& block : blocks) {
        total += block.size;
    }
    return total;
}
