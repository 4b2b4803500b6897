#include "TextStore.h"

#include <algorithm>
#include <cstring>

std::string_view TextStore::add(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    while (current < blocks.size() && blocks[current].size - used < text.size()) {
        ++current;
        used = 0;
    }
    if (current == blocks.size()) {
        const std::size_t size = std::max(blockBytes, text.size());
        // Not value-initialised: every byte handed out is written first.
        blocks.push_back(Block{std::unique_ptr<char[]>(new char[size]), size});
        used = 0;
    }
    char* at = blocks[current].data.get() + used;
    std::memcpy(at, text.data(), text.size());
    used += text.size();
    return {at, text.size()};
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
