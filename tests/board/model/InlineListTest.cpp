#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "board/model/InlineList.h"

namespace kestova {
namespace {

// Shared pointers show whether each item is held exactly once: a lost or doubled copy changes the count.
using Item = std::shared_ptr<int>;
using Short = InlineList<Item, 3>;

std::vector<int> ItemsOf(const Short& list) {
    std::vector<int> out;
    for (const Item& item : list) out.push_back(*item);
    return out;
}

Short ListOf(int n) {
    Short list;
    for (int i = 0; i < n; ++i) list.emplace_back(std::make_shared<int>(i));
    return list;
}

// In place (2), full (3) and spilled to the heap (7).
class InlineListSizes : public ::testing::TestWithParam<int> {};

TEST_P(InlineListSizes, CopiesMovesAndErasesKeepEveryItemOnce) {
    const int n = GetParam();
    std::vector<int> all;
    for (int i = 0; i < n; ++i) all.push_back(i);

    Short list = ListOf(n);
    EXPECT_EQ(ItemsOf(list), all);

    Short copy = list;
    EXPECT_EQ(ItemsOf(copy), all);
    EXPECT_EQ(list[0].use_count(), 2);

    Short moved = std::move(copy);
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(ItemsOf(moved), all);
    EXPECT_EQ(list[0].use_count(), 2);

    moved.EraseIf([](const Item& item) { return *item % 2 == 0; });
    std::vector<int> odd;
    for (int i = 1; i < n; i += 2) odd.push_back(i);
    EXPECT_EQ(ItemsOf(moved), odd);
    EXPECT_EQ(list[0].use_count(), 1);  // the erased item was let go

    Short assigned = ListOf(1);
    assigned = list;
    EXPECT_EQ(ItemsOf(assigned), all);
    assigned = std::move(moved);
    EXPECT_EQ(ItemsOf(assigned), odd);
    EXPECT_EQ(list[0].use_count(), 1);

    // Emptied, the list starts over in place.
    list.EraseIf([](const Item&) { return true; });
    EXPECT_TRUE(list.empty());
    list.emplace_back(std::make_shared<int>(9));
    list = {std::make_shared<int>(4), std::make_shared<int>(5)};
    EXPECT_EQ(ItemsOf(list), (std::vector<int>{4, 5}));
}

INSTANTIATE_TEST_SUITE_P(Lengths, InlineListSizes, ::testing::Values(2, 3, 7));

}  // namespace
}  // namespace kestova
