// Texts of many rows in large blocks that never move, so that a row can point at its text while
// more texts are added, at the cost of one allocation per few megabytes instead of one per row.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

class TextStore {
public:
    // `wholeLog`: the store is to hold every text of a log, and asks for huge pages (see
    // ofHugePages.h); a store of a few texts at a time touches a few small pages only.
    explicit TextStore(bool wholeLog = false) : wholeLog(wholeLog) {}

    // A copy of `text` that stays valid until clear() or the store's end.
    std::string_view add(std::string_view text);
    // Where a text add() returned stands in the order of adding: smaller for a text added
    // earlier (empty texts included), so that rows can be put back in the order they came.
    std::size_t sequence(const char* text) const;
    // Forgets every text but keeps the blocks for the texts added next.
    void clear();
    // The bytes the blocks hold, used or not.
    std::size_t capacity() const;

private:
    static constexpr std::size_t blockBytes = std::size_t(4) << 20;
    struct Block {
        std::unique_ptr<char[]> data;
        std::size_t size = 0;
        std::size_t sequence = 0;  // the sizes of the blocks before it
    };
    bool wholeLog;
    std::vector<Block> blocks;
    mutable std::vector<const Block*> byAddress;  // for sequence(), sorted when needed
    std::size_t current = 0;  // the block being filled
    std::size_t used = 0;     // bytes used in it
};
