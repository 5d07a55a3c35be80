/*
 * Fixes the results of the number and rectangle helpers at their edges: unreadable text, indexes
 * out of range, zero, negative input and the far sides of a rectangle. The tests share no state
 * and can run in any order.
 */
#include <gtest/gtest.h>

#include "framework/MathHelper.h"
#include "framework/RectIntExtensions.h"

namespace kestova {
namespace {

TEST(MathHelperTest, TryParseFallsBackToTheDefault) {
    // Spaces around a value and the case of "TRUE" do not matter. No entry reads as 7, so a 7
    // below shows that the default was used.
    const std::vector<std::string> parts = {" 12 ", "-3", "x", "TRUE", " false", "1.5"};
    EXPECT_EQ(MathHelper::TryParse(parts, 0, 7), 12);
    EXPECT_EQ(MathHelper::TryParse(parts, 1, 7), -3);
    EXPECT_EQ(MathHelper::TryParse(parts, 2, 7), 7);
    EXPECT_EQ(MathHelper::TryParse(parts, 5, 7), 7);
    // An index past the end or below zero gives the default instead of an exception.
    EXPECT_EQ(MathHelper::TryParse(parts, 6, 7), 7);
    EXPECT_EQ(MathHelper::TryParse(parts, -1, 7), 7);
    EXPECT_TRUE(MathHelper::TryParse(parts, 3, false));
    EXPECT_FALSE(MathHelper::TryParse(parts, 4, true));
    // " 12 " is a number but not a truth value, so the default is returned.
    EXPECT_TRUE(MathHelper::TryParse(parts, 0, true));
}

TEST(MathHelperTest, FactorialPowCombination) {
    EXPECT_EQ(MathHelper::Factorial(0), 1);
    EXPECT_EQ(MathHelper::Factorial(5), 120);
    // 12! is the largest factorial that fits in a signed 32-bit integer.
    EXPECT_EQ(MathHelper::Factorial(12), 479001600);
    EXPECT_THROW(MathHelper::Factorial(-1), std::invalid_argument);
    EXPECT_FLOAT_EQ(MathHelper::Pow(2, 0), 1.0f);
    // A negative exponent gives 1, not the 0.125 of ordinary arithmetic.
    EXPECT_FLOAT_EQ(MathHelper::Pow(2, -3), 1.0f);
    EXPECT_FLOAT_EQ(MathHelper::Pow(1.5f, 3), 3.375f);
    // The number chosen comes first and the total second: 2 out of 4 gives 6. Choosing more than
    // there are, as in 3 out of 2, throws.
    EXPECT_EQ(MathHelper::Combination(2, 4), 6);
    EXPECT_EQ(MathHelper::Combination(0, 12), 1);
    EXPECT_EQ(MathHelper::Combination(6, 12), 924);
    EXPECT_THROW(MathHelper::Combination(3, 2), std::invalid_argument);
}

TEST(RectIntExtensionsTest, PointsContainsAndEdges) {
    // Starts at x 2, y 5, and is 2 high and 3 wide, so x runs from 2 to 4 and y from 5 to 6. The
    // points come row by row.
    const RectInt r{2, 5, 2, 3};
    EXPECT_EQ(RectIntExtensions::GetPoints(r),
              (std::vector<Point>{{2, 5}, {3, 5}, {4, 5}, {2, 6}, {3, 6}, {4, 6}}));
    EXPECT_TRUE(RectIntExtensions::GetPoints(RectInt{}).empty());
    EXPECT_TRUE(RectIntExtensions::IsContains(r, {4, 6}));
    EXPECT_FALSE(RectIntExtensions::IsContains(r, {5, 6}));
    EXPECT_FALSE(RectIntExtensions::IsContains(r, {2, 7}));
    // x 5 is 2 + 3, one past the last column: IsContains refuses it, but the edge test counts it.
    EXPECT_TRUE(RectIntExtensions::IsEdge(r, {5, 6}));
    EXPECT_TRUE(RectIntExtensions::IsEdge(r, {3, 5}));
    EXPECT_FALSE(RectIntExtensions::IsEdge(r, {6, 6}));
    EXPECT_FALSE(RectIntExtensions::IsEdge(r, {1, 4}));
}

}  // namespace
}  // namespace kestova
