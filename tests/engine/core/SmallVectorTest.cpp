#include <gtest/gtest.h>

#include <vector>

#include "engine/core/SmallVector.h"

using engine::SmallVector;

namespace {

struct Pair {
    int a;
    int b;
};

std::vector<int> Firsts(const SmallVector<Pair, 3>& v) {
    std::vector<int> out;
    for (const Pair& p : v) out.push_back(p.a);
    return out;
}

TEST(SmallVectorTest, KeepsOrderAcrossTheMoveToTheHeap) {
    // Counts around the in-place size and a second doubling, so a lost or stale copy shows.
    for (int count : {0, 1, 3, 4, 6, 7, 13}) {
        SCOPED_TRACE(count);
        SmallVector<Pair, 3> v;
        std::vector<int> want;
        for (int i = 0; i < count; ++i) {
            v.push_back({i * 10, -i});
            want.push_back(i * 10);
        }
        EXPECT_EQ(v.size(), std::size_t(count));
        EXPECT_EQ(v.spilled(), count > 3);
        EXPECT_EQ(Firsts(v), want);
        if (count > 0) {
            EXPECT_EQ(v.back().b, 1 - count);
        }
    }
}

TEST(SmallVectorTest, ClearedListIsReusedWithoutItsOldItems) {
    SmallVector<Pair, 3> v;
    for (int i = 0; i < 5; ++i) v.push_back({i, i});
    const Pair* heap = v.data();
    v.clear();
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(Firsts(v), std::vector<int>{});
    v.push_back({42, 0});
    // The heap storage is kept for the next items, and only the new item is listed.
    EXPECT_EQ(v.data(), heap);
    EXPECT_EQ(Firsts(v), std::vector<int>{42});
}

TEST(SmallVectorTest, ReserveMovesOutOnlyWhenTheRoomIsShort) {
    SmallVector<Pair, 3> v;
    v.push_back({1, 1});
    v.reserve(3);
    EXPECT_FALSE(v.spilled());
    v.reserve(10);
    EXPECT_TRUE(v.spilled());
    EXPECT_EQ(v.capacity(), 10u);
    EXPECT_EQ(Firsts(v), std::vector<int>{1});
}

}  // namespace
