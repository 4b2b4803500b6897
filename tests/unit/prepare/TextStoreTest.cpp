#include "TextStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Texts large enough to fill several blocks, with empty ones between: each keeps its content,
// and their sequence follows the order they were added in, whatever the blocks' addresses.
TEST(TextStore, TextsStayPutAndTheirSequenceFollowsTheOrderOfAdding) {
    TextStore store;
    std::vector<std::string> added;
    std::vector<std::string_view> views;
    for (int i = 0; i < 12; ++i) {
        added.push_back(i % 3 == 1 ? "" : std::string(std::size_t(1) << (12 + i), char('a' + i)));
        views.push_back(store.add(added.back()));
    }
    for (std::size_t i = 0; i < added.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(views[i], added[i]);
        if (i > 0) {
            EXPECT_LT(store.sequence(views[i - 1].data()), store.sequence(views[i].data()));
        }
    }
    EXPECT_GE(store.capacity(), std::size_t(1) << 23);

    const std::size_t capacity = store.capacity();
    store.clear();
    EXPECT_EQ(store.add("again"), "again");
    EXPECT_EQ(store.capacity(), capacity);
}

}  // namespace
