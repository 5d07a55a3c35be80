/*
 * Checks two small value types that can be read from text with "_" between the parts: a pair of
 * coordinates, and a key with a number. Both parsers answer malformed input with zeros instead of
 * an error, so a caller can't tell a broken text from a genuine zero.
 */
#include <unordered_map>

#include <gtest/gtest.h>

#include "framework/DataInt.h"
#include "framework/Point.h"

namespace kestova {
namespace {

TEST(PointTest, EqualityHashingAndArithmetic) {
    EXPECT_EQ(Point(3, 4), Point(3, 4));
    EXPECT_NE(Point(3, 4), Point(4, 3));
    std::unordered_map<Point, int> map;
    // The two keys hold the same numbers in swapped order and must stay separate entries. The
    // lookup uses a freshly computed sum, so it succeeds by value and not by identity.
    map[Point(3, 4)] = 7;
    map[Point(4, 3)] = 9;
    EXPECT_EQ(map.at(Point(1, 1) + Point(2, 3)), 7);
    // The row is the first coordinate and the column the second; negative results aren't clamped.
    EXPECT_EQ(Point(0, 5).AddRow(-1), Point(-1, 5));
    EXPECT_EQ(Point(0, 5).AddCol(2), Point(0, 7));
    EXPECT_EQ(Point(1, 2).Add(3, 4), Point(4, 6));
    EXPECT_DOUBLE_EQ(Point::Distance(Point(0, 0), Point(3, 4)), 5.0);
    EXPECT_DOUBLE_EQ(Point::Distance(Point(2, 2), Point(2, 2)), 0.0);
}

TEST(PointTest, ParseTable) {
    struct Case {
        const char* text;
        Point expected;
    };
    // Exactly two whole numbers are required. A missing, extra or non-numeric part makes the whole
    // result (0, 0), so "4_x" doesn't keep its valid 4.
    const Case cases[] = {{"2_7", {2, 7}}, {"-1_3", {-1, 3}}, {"5", {0, 0}},  {"1_2_3", {0, 0}},
                          {"", {0, 0}},    {"a_b", {0, 0}},   {"_4", {0, 0}}, {"4_x", {0, 0}}};
    for (const auto& c : cases) EXPECT_EQ(Point::Parse(c.text), c.expected) << c.text;
}

TEST(DataIntTest, TextFormRoundTripAndBrokenNumbers) {
    EXPECT_EQ(DataInt("coins", 5).ToJson(), "coins_5");
    EXPECT_EQ(DataInt("coins", -3).ToJson(), "coins_-3");
    const DataInt a("coins_5");
    EXPECT_EQ(a.key, "coins");
    EXPECT_EQ(a.number, 5);
    // Without a separator the whole text is the key and the number is 0.
    const DataInt b("coins");
    EXPECT_EQ(b.key, "coins");
    EXPECT_EQ(b.number, 0);
    const DataInt c("");
    EXPECT_EQ(c.key, "");
    EXPECT_EQ(c.number, 0);
    // A key with "_" does not survive; the broken number reads 0 instead of failing.
    const DataInt d("booster_life_3");
    EXPECT_EQ(d.key, "booster");
    EXPECT_EQ(d.number, 0);
    // Only the first two parts are read: "gold" and 12, with the rest ignored.
    const DataInt e("gold_12_junk");
    EXPECT_EQ(e.number, 12);
}

}  // namespace
}  // namespace kestova
